// Scene switching: collection at creation, the start scene, the in-call change and its
// order of effects, "NULL scene", same-named scenes, removal, and the scene groups.
#include "framework/presentation/KSceneManager.h"

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Kvo;
using Engine::Node;

namespace {

// Points at the fixture's hooks vector from SetUp to TearDown. The vector is declared after the
// engine and so destroyed before it; with the pointer back at null, a scene disabled while the
// engine is torn down records nothing instead of writing into a dead vector.
std::vector<std::string>* g_hooks = nullptr;

// A scene that reports its hooks, as the game's scenes extend them.
class RecordingScene : public KScene {
protected:
    // The base hook runs first, so an entry in the list means KScene's own handling of the switch
    // has already finished.
    void OnEnable() override {
        KScene::OnEnable();
        if (g_hooks) g_hooks->push_back(Name() + ".OnEnable");
    }
    void OnDisable() override {
        KScene::OnDisable();
        if (g_hooks) g_hooks->push_back(Name() + ".OnDisable");
    }
};
class LobbyScene : public RecordingScene {};
class MainGameScene : public RecordingScene {};

class KSceneManagerTest : public ::testing::Test {
protected:
    Engine::Engine engine;
    std::vector<std::string> hooks;
    Node* root = nullptr;
    KSceneManager* manager = nullptr;

    void SetUp() override { g_hooks = &hooks; }
    void TearDown() override { g_hooks = nullptr; }

    // The manager's node with scene nodes under it, woken as one tree, as a scene loads.
    template <class... Scenes>
    void Build(const char* startName, Scenes*&... scenes) {
        root = Node::Create("Scenes");
        // With the root off, the components added below do not wake one by one. The scenes can be
        // built and the start scene chosen first, and the manager then finds the whole tree when
        // the root is switched on; woken earlier, it would collect before the scenes exist.
        root->SetActive(false);
        manager = root->AddComponent<KSceneManager>();
        (MakeScene(scenes), ...);
        // A null name leaves the manager without a start scene. The search must include inactive
        // nodes, since the root is still off here.
        if (startName)
            for (KScene* scene : root->GetComponentsInChildren<KScene>(true))
                if (scene->Name() == startName) manager->SetStartScene(scene);
        root->SetActive(true);
    }
    template <class S>
    void MakeScene(S*& scene) {
        // The node takes the class name, which is what lets a test ask for "LobbyScene" by string.
        // The pointer comes in by reference, so the caller's own variable receives the new
        // component.
        const std::string name = KSceneManagerDetail::ClassName(typeid(S));
        scene = Node::Create(name, root)->AddComponent<S>();
    }
};

TEST_F(KSceneManagerTest, CreationCollectsTheScenesAndShowsOnlyTheStartScene) {
    LobbyScene* lobby = nullptr;
    MainGameScene* game = nullptr;
    Build("LobbyScene", lobby, game);
    // No frame has been stepped yet, so these checks show that collecting, switching off the other
    // scene and making the start scene current happen while the root is being activated.
    EXPECT_EQ(KSceneManager::Instance(), manager);
    EXPECT_EQ(manager->FindScene("LobbyScene"), lobby);
    EXPECT_EQ(manager->FindScene("MainGameScene"), game);
    EXPECT_EQ(manager->GetFirstScene(), lobby);
    EXPECT_TRUE(lobby->GetNode()->ActiveInHierarchy());
    EXPECT_FALSE(game->GetNode()->ActiveSelf());
    EXPECT_EQ(KScene::Current(), lobby);

    engine.Step();  // the manager's start hook: the start scene is already current
    // The exact list also proves that the game scene was not enabled and disabled again on the
    // way, and that the step did not enable the lobby a second time.
    EXPECT_EQ(hooks, (std::vector<std::string>{"LobbyScene.OnEnable"}));
    EXPECT_EQ(manager->ActiveScene(), lobby);
}

TEST_F(KSceneManagerTest, WithoutAStartSceneEverySceneIsInactiveUntilTheFirstChange) {
    LobbyScene* lobby = nullptr;
    MainGameScene* game = nullptr;
    Build(nullptr, lobby, game);
    engine.Step();
    EXPECT_FALSE(lobby->GetNode()->ActiveSelf());
    EXPECT_FALSE(game->GetNode()->ActiveSelf());
    EXPECT_EQ(KScene::Current(), nullptr);
    EXPECT_TRUE(hooks.empty()) << "no scene may have been activated on the way";

    auto changed = manager->ChangeScene(game);
    ASSERT_TRUE(changed.IsDone());
    EXPECT_TRUE(changed.Result());
    EXPECT_EQ(KScene::Current(), game);
    EXPECT_TRUE(game->GetNode()->ActiveInHierarchy());
}

TEST_F(KSceneManagerTest, ChangeDeactivatesTheOldSceneThenActivatesTheNewThenCallsBack) {
    LobbyScene* lobby = nullptr;
    MainGameScene* game = nullptr;
    Build("LobbyScene", lobby, game);
    engine.Step();
    hooks.clear();

    KScene* currentInCallback = nullptr;
    // The callback writes into the same vector as the scene hooks, so one comparison fixes the
    // order of the three effects.
    auto changed = manager->ChangeScene("MainGameScene", [&] {
        hooks.push_back("changed");
        currentInCallback = KScene::Current();
    });
    ASSERT_TRUE(changed.IsDone()) << "the change happens within the call";
    EXPECT_TRUE(changed.Result());
    EXPECT_EQ(hooks, (std::vector<std::string>{"LobbyScene.OnDisable", "MainGameScene.OnEnable", "changed"}));
    EXPECT_EQ(currentInCallback, game);
    EXPECT_FALSE(lobby->GetNode()->ActiveSelf());
    EXPECT_TRUE(game->GetNode()->ActiveInHierarchy());

    hooks.clear();
    auto back = manager->ChangeScene<LobbyScene>();
    EXPECT_TRUE(back.Result());
    EXPECT_EQ(hooks, (std::vector<std::string>{"MainGameScene.OnDisable", "LobbyScene.OnEnable"}));
    EXPECT_EQ(KScene::Current(), lobby);
}

TEST_F(KSceneManagerTest, ChangingToTheCurrentSceneReturnsFalseAndReactivatesIt) {
    LobbyScene* lobby = nullptr;
    MainGameScene* game = nullptr;
    Build("LobbyScene", lobby, game);
    bool called = false;

    // A false result here means that no change took place, not that something failed: the callback
    // stays uncalled, yet the scene's node is left active.
    auto same = manager->ChangeScene(lobby, [&] { called = true; });
    EXPECT_FALSE(same.Result());
    EXPECT_FALSE(called);
    EXPECT_TRUE(lobby->GetNode()->ActiveSelf());

    lobby->GetNode()->SetActive(false);
    EXPECT_EQ(KScene::Current(), lobby) << "deactivation alone does not change the current scene";
    EXPECT_FALSE(manager->ChangeScene(lobby, [&] { called = true; }).Result());
    EXPECT_TRUE(lobby->GetNode()->ActiveInHierarchy()) << "a deactivated current scene is switched on again";
    EXPECT_FALSE(called);
}

TEST_F(KSceneManagerTest, AnUnknownOrMissingSceneIsANullSceneError) {
    LobbyScene* lobby = nullptr;
    MainGameScene* game = nullptr;
    Build("LobbyScene", lobby, game);
    // Capture starts after Build, so the two expected lines come from the two calls below, one for
    // the unknown name and one for the null pointer.
    Engine::LogCapture log;
    bool called = false;

    EXPECT_FALSE(manager->ChangeScene("NoSuchScene", [&] { called = true; }).Result());
    EXPECT_FALSE(manager->ChangeScene(static_cast<KScene*>(nullptr)).Result());
    EXPECT_EQ(log.Lines(Engine::LogLevel::Error), (std::vector<std::string>{"NULL scene", "NULL scene"}));
    EXPECT_FALSE(called);
    EXPECT_EQ(KScene::Current(), lobby);
    EXPECT_TRUE(lobby->GetNode()->ActiveInHierarchy());
}

TEST_F(KSceneManagerTest, ActivatingASceneNodeByOtherMeansMakesItCurrent) {
    LobbyScene* lobby = nullptr;
    MainGameScene* game = nullptr;
    Build("LobbyScene", lobby, game);
    // Current follows activation itself, so it moves without ChangeScene. The price is that two
    // scene nodes are active at once, as the last check shows.
    game->GetNode()->SetActive(true);
    EXPECT_EQ(KScene::Current(), game);
    EXPECT_TRUE(lobby->GetNode()->ActiveSelf()) << "only ChangeScene switches the previous scene off";
}

TEST_F(KSceneManagerTest, AFailingCallbackFaultsTheTaskAfterTheChange) {
    LobbyScene* lobby = nullptr;
    MainGameScene* game = nullptr;
    Build("LobbyScene", lobby, game);
    // The exception does not leave the call. It is kept in the returned task and thrown again by
    // Result, and the change made before the callback ran is not undone.
    auto changed = manager->ChangeScene(game, [] { throw std::runtime_error("set-up failed"); });
    ASSERT_TRUE(changed.IsFaulted());
    EXPECT_THROW(changed.Result(), std::runtime_error);
    EXPECT_EQ(KScene::Current(), game);
}

TEST_F(KSceneManagerTest, SameNamedScenesResolveToTheOneCollectedLast) {
    root = Node::Create("Scenes");
    root->SetActive(false);
    manager = root->AddComponent<KSceneManager>();
    LobbyScene* first = Node::Create("Twin", root)->AddComponent<LobbyScene>();
    // The second twin hangs one level deeper and is collected after the first. Collecting first
    // stores Twin at index 0, second overwrites that entry in place, and Other takes index 1,
    // which gives two entries for three scenes.
    Node* holder = Node::Create("Holder", root);
    LobbyScene* second = Node::Create("Twin", holder)->AddComponent<LobbyScene>();
    MainGameScene* other = Node::Create("Other", root)->AddComponent<MainGameScene>();
    root->SetActive(true);

    EXPECT_EQ(manager->FindScene("Twin"), second);
    ASSERT_EQ(manager->Scenes().size(), 2u);
    EXPECT_EQ(manager->GetFirstScene(), second) << "a replaced entry keeps its place";
    EXPECT_EQ(manager->Scenes()[1].second.Get(), other);
    EXPECT_FALSE(first->GetNode()->ActiveSelf()) << "a scene left out of the map is still switched off";
}

TEST_F(KSceneManagerTest, RemoveSceneForgetsAndDestroysIt) {
    LobbyScene* lobby = nullptr;
    MainGameScene* game = nullptr;
    Build("LobbyScene", lobby, game);
    // A Ref reads as empty once its node is destroyed, so it can be tested after the step, when a
    // raw pointer would dangle.
    Engine::Ref<Node> gameNode = game->GetNode();

    manager->RemoveScene(nullptr);
    EXPECT_EQ(manager->Scenes().size(), 2u);
    manager->RemoveScene(game);
    EXPECT_EQ(manager->FindScene("MainGameScene"), nullptr);
    engine.Step();
    EXPECT_FALSE(gameNode);

    Engine::LogCapture log;
    EXPECT_FALSE(manager->ChangeScene("MainGameScene").Result());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "NULL scene"));
}

TEST_F(KSceneManagerTest, CurrentReadsNoneOnceItsSceneIsDestroyed) {
    LobbyScene* lobby = nullptr;
    MainGameScene* game = nullptr;
    Build("LobbyScene", lobby, game);
    // Destroyed without a step, the scene must already read as none. The next change then starts
    // from no current scene and still succeeds.
    Engine::Object::DestroyImmediate(lobby->GetNode());
    EXPECT_EQ(KScene::Current(), nullptr);
    EXPECT_TRUE(manager->ChangeScene(game).Result());
}

class KSceneGroupTest : public ::testing::Test {
protected:
    Engine::Engine engine;
    // Members are built in order of declaration, so the engine exists before this node is created
    // in it. No manager is needed, because groups belong to the scene alone.
    KScene* scene = Node::Create("Scene")->AddComponent<KScene>();
};

TEST_F(KSceneGroupTest, GroupsAreNodesUnderTheScene) {
    Node* props = scene->AddGroupNode("Props");
    EXPECT_EQ(props->Parent(), scene->GetNode());
    EXPECT_EQ(scene->GetGroupNode("Props"), props);
    EXPECT_EQ(scene->GetGroupNode("None"), nullptr);

    Node* item = Node::Create("Item");
    item->SetPosition({1, 2, 3});
    scene->AttachToGroup("Props", item);
    EXPECT_EQ(item->Parent(), props);
    EXPECT_EQ(item->Position(), (Engine::Vector3{1, 2, 3}));

    Node* loose = Node::Create("Loose");
    scene->AttachToGroup("None", loose);
    EXPECT_EQ(loose->Parent(), nullptr);
}

TEST_F(KSceneGroupTest, ReplacingAGroupKeepsTheOldNodeAndClearDestroysOnlyTheStoredOnes) {
    Engine::Ref<Node> old = scene->AddGroupNode("Props");
    Engine::Ref<Node> replacement = scene->AddGroupNode("Props");
    Engine::Ref<Node> other = scene->AddGroupNode("Lights");
    EXPECT_EQ(scene->GetGroupNode("Props"), replacement.Get());
    // Three children for two names: the replaced node stays under the scene but is no longer
    // stored, which is why ClearGroups passes it by.
    EXPECT_EQ(scene->GetNode()->ChildCount(), 3u);

    scene->ClearGroups();
    EXPECT_EQ(scene->GetGroupNode("Lights"), nullptr);
    EXPECT_TRUE(replacement) << "group nodes go at the end of the frame";
    engine.Step();
    EXPECT_TRUE(old);
    EXPECT_FALSE(replacement);
    EXPECT_FALSE(other);
}

}  // namespace
