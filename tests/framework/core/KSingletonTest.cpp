// Found-or-created managers: creation on a persistent node named after the full class
// name, finding one already in the scene, the "more than one" error, quit, restart.
#include "framework/core/KSingleton.h"

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <thread>

namespace Kvo::Testing {
class KTestManager : public KSingleton<KTestManager> {
public:
    int awakeCount = 0;

protected:
    void Awake() override {
        ++awakeCount;
        // Asking for the instance while being made finds this one.
        self = Instance();
    }

public:
    KTestManager* self = nullptr;
};

// Asks another manager for its instance during quit.
class KQuitProbe : public Engine::Behaviour {
public:
    static inline bool asked = false;
    static inline KTestManager* seen = reinterpret_cast<KTestManager*>(1);

protected:
    void OnApplicationQuit() override {
        asked = true;
        seen = KTestManager::Instance();
    }
};
}  // namespace Kvo::Testing

using Kvo::Testing::KQuitProbe;
using Kvo::Testing::KTestManager;

TEST(KSingleton, MadeOnFirstUseOnAPersistentNodeNamedAfterTheFullClassName) {
    Engine::Engine engine;
    KTestManager* manager = KTestManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetNode()->Name(), "Kvo.Testing.KTestManager");
    EXPECT_EQ(manager->self, manager);
    EXPECT_EQ(manager->awakeCount, 1);
    EXPECT_EQ(KTestManager::Instance(), manager);

    engine.GetWorld().ClearScene();
    engine.Step(0.1f);
    EXPECT_TRUE(manager->IsAlive());
    EXPECT_EQ(KTestManager::Instance(), manager);
}

TEST(KSingleton, TakesANodeOfTheFullNameThatIsAlreadyThere) {
    Engine::Engine engine;
    Engine::Node* prepared = Engine::Node::Create("Kvo.Testing.KTestManager");
    KTestManager* manager = KTestManager::Instance();
    EXPECT_EQ(manager->GetNode(), prepared);
}

TEST(KSingleton, MoreThanOneInTheSceneIsAnErrorAndTheFirstIsUsed) {
    Engine::Engine engine;
    // Built detached and attached together, so that no Awake runs before both exist.
    auto top = Engine::Node::CreateDetached("managers");
    auto* first = top->AddComponent<KTestManager>();
    top->AddComponent<KTestManager>();
    Engine::LogCapture capture;
    engine.GetWorld().Attach(std::move(top));
    EXPECT_EQ(capture.Lines(Engine::LogLevel::Error),
              std::vector<std::string>{"There is more than one KTestManager in the scene."});
    EXPECT_EQ(KTestManager::Instance(), first);
    // A found instance is not made persistent: a scene change takes it, the next use makes one.
    engine.GetWorld().ClearScene();
    KTestManager* made = KTestManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetNode()->Name(), "Kvo.Testing.KTestManager");
}

TEST(KSingleton, NoneDuringQuitAndAgainForTheNextRun) {
    {
        Engine::Engine engine;
        KTestManager::Instance();
        Engine::Node::Create("probe")->AddComponent<KQuitProbe>();
        KQuitProbe::asked = false;
        engine.Quit();
        engine.Step(0.1f);
        ASSERT_TRUE(KQuitProbe::asked);
        // The manager's quit hook ran first (it was activated first): no new one is made.
        EXPECT_EQ(KQuitProbe::seen, nullptr);
        EXPECT_EQ(KTestManager::Instance(), nullptr);
    }
    Engine::Engine restarted;
    KTestManager* fresh = KTestManager::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetNode()->GetWorld(), &restarted.GetWorld());
}

// Only the main thread finds or makes the instance; other threads read the one that
// exists. Before there is one, a worker gets none and is told to ask on the main thread.
TEST(KSingleton, AWorkerThreadGetsTheInstanceThatExistsAndNoneBeforeIt) {
    Engine::Engine engine;
    auto askFromWorker = [] {
        KTestManager* seen = reinterpret_cast<KTestManager*>(1);
        std::thread worker([&] { seen = KTestManager::Instance(); });
        worker.join();
        return seen;
    };
    {
        Engine::LogCapture log;
        EXPECT_EQ(askFromWorker(), nullptr);
        EXPECT_EQ(log.Lines(Engine::LogLevel::Error),
                  std::vector<std::string>{"[KSingleton] KTestManager.Instance was asked for on a worker thread before "
                                           "it exists; post to the main thread and ask there"});
        EXPECT_EQ(engine.GetWorld().Find("Kvo.Testing.KTestManager"), nullptr) << "a worker makes no scene object";
    }
    KTestManager* manager = KTestManager::Instance();
    ASSERT_NE(manager, nullptr);
    {
        Engine::LogCapture log;
        EXPECT_EQ(askFromWorker(), manager);
        EXPECT_TRUE(log.AllLines().empty());
    }
    // Once its node is gone, no thread is handed the old instance.
    Engine::Object::DestroyImmediate(manager->GetNode());
    EXPECT_EQ(askFromWorker(), nullptr);
    KTestManager* next = KTestManager::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(askFromWorker(), next);
}

TEST(KSingleton, AWorkerThreadGetsNoneOnceTheApplicationQuits) {
    Engine::Engine engine;
    ASSERT_NE(KTestManager::Instance(), nullptr);
    engine.Quit();
    engine.Step(0.1f);
    KTestManager* seen = reinterpret_cast<KTestManager*>(1);
    std::thread worker([&] { seen = KTestManager::Instance(); });
    worker.join();
    EXPECT_EQ(seen, nullptr);
}
