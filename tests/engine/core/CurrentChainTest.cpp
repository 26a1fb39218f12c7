// The current one of several live objects (worlds, dispatchers, resources, web requests,
// audio, tweens, the renderer, log captures), whatever order they go in, and the one answer
// to "is this the main thread".
#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/base/CurrentChain.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/net/WebRequests.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/tween/TweenRunner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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

// Every per-engine system answers Current() from the same chain: the first engine going
// before the second leaves the second's systems current, never a dangling first one.
TEST(CurrentChainTest, AnEngineGoingFirstLeavesTheOthersSystemsCurrent) {
    auto first = std::make_unique<Engine::Engine>();
    auto second = std::make_unique<Engine::Engine>();
    first.reset();
    EXPECT_EQ(Engine::Resources::Current(), &second->GetResources());
    EXPECT_EQ(Engine::WebRequests::Current(), &second->Web());
    EXPECT_EQ(Engine::AudioSystem::Current(), &second->GetAudio());
    EXPECT_EQ(Engine::TweenRunner::Current(), &second->Tweens());
    EXPECT_EQ(Engine::Renderer::Current(), &second->GetRenderer());
    second.reset();
    EXPECT_EQ(Engine::Resources::Current(), nullptr);
    EXPECT_EQ(Engine::WebRequests::Current(), nullptr);
    EXPECT_EQ(Engine::AudioSystem::Current(), nullptr);
    EXPECT_EQ(Engine::TweenRunner::Current(), nullptr);
    EXPECT_EQ(Engine::Renderer::Current(), nullptr);
}

TEST(CurrentChainTest, LogCapturesEndingOutOfOrderLeaveTheInnermostAliveCollecting) {
    auto outer = std::make_unique<Engine::LogCapture>();
    auto inner = std::make_unique<Engine::LogCapture>();
    Engine::Log::Info("both alive");
    outer.reset();
    Engine::Log::Info("outer gone");
    EXPECT_EQ(inner->AllLines(), (std::vector<std::string>{"both alive", "outer gone"}));
    auto newest = std::make_unique<Engine::LogCapture>();
    inner.reset();
    Engine::Log::Info("inner gone");
    EXPECT_EQ(newest->AllLines(), std::vector<std::string>{"inner gone"});
    newest.reset();
    EXPECT_EQ(Engine::LogCapture::Current(), nullptr);
}

// Lines written on other threads while captures come and go land in a live capture or on
// the console, never in one that is ending (the sanitizers would see that).
TEST(CurrentChainTest, LinesFromAnotherThreadNeverReachACaptureThatHasGone) {
    Engine::LogCapture keep;
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; i < 100000 && !stop.load(); ++i) Engine::Log::Info("from the worker");
    });
    for (int i = 0; i < 200; ++i) {
        Engine::LogCapture brief;
        Engine::Log::Info("from the main thread");
        EXPECT_TRUE(brief.Contains(Engine::LogLevel::Info, "from the main thread"));
    }
    stop = true;
    writer.join();
    EXPECT_EQ(Engine::LogCapture::Current(), &keep);
}

}  // namespace
