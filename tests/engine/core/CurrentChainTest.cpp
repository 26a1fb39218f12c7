// The current one of several live objects (worlds, dispatchers), whatever order they go
// in, and the one answer to "is this the main thread".
#include "engine/Engine.h"
#include "engine/core/CurrentChain.h"
#include "engine/core/MainThreadDispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

struct Probe : Engine::CurrentChain<Probe> {
    int tag = 0;
    explicit Probe(int t) : tag(t) {}
};

TEST(CurrentChainTest, TheCurrentOneIsTheNewestAliveWhateverOrderTheyGoIn) {
    EXPECT_EQ(Probe::Current(), nullptr);
    auto a = std::make_unique<Probe>(1);
    auto b = std::make_unique<Probe>(2);
    auto c = std::make_unique<Probe>(3);
    EXPECT_EQ(Probe::Current(), c.get());
    b.reset();  // from the middle: the chain closes over it
    EXPECT_EQ(Probe::Current(), c.get());
    c.reset();
    EXPECT_EQ(Probe::Current(), a.get()) << "not the one that went before";
    auto d = std::make_unique<Probe>(4);
    a.reset();  // from the bottom
    EXPECT_EQ(Probe::Current(), d.get());
    d.reset();
    EXPECT_EQ(Probe::Current(), nullptr);
}

TEST(CurrentChainTest, OnMainThreadIsOneAnswerWithAndWithoutAnEngine) {
    auto onWorker = [] {
        bool answer = true;
        std::thread worker([&] { answer = Engine::MainThreadDispatcher::OnMainThread(); });
        worker.join();
        return answer;
    };
    ASSERT_EQ(Engine::MainThreadDispatcher::Current(), nullptr);
    EXPECT_TRUE(Engine::MainThreadDispatcher::OnMainThread()) << "no engine: no other thread to hand work to";
    EXPECT_TRUE(onWorker());
    {
        Engine::Engine engine;
        EXPECT_TRUE(Engine::MainThreadDispatcher::OnMainThread());
        EXPECT_FALSE(onWorker());
        // A second engine made and dropped while the first runs leaves the first current.
        auto second = std::make_unique<Engine::Engine>();
        second.reset();
        EXPECT_EQ(Engine::MainThreadDispatcher::Current(), &engine.Dispatcher());
        EXPECT_EQ(Engine::World::Current(), &engine.GetWorld());
    }
    EXPECT_EQ(Engine::MainThreadDispatcher::Current(), nullptr);
    EXPECT_EQ(Engine::World::Current(), nullptr);
}

}  // namespace
