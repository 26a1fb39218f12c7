// The asset manager over the engine's resource store: the cache by name, loads that store
// their answer, the template event, copies in the scene, and the kinds that load nothing.
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Sprite.h"
#include "framework/core/KEventHandler.h"
#include "framework/data/assets/KAssetManager.h"
#include "tests/support/PrefabProbe.h"
#include "tests/support/StepFrames.h"

#include <gtest/gtest.h>

using namespace Kvo;

namespace {

class KAssetManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        KAssetManager::Reset();
        KEventHandler::Reset();
        KEventHandler::RegisterEvent<std::shared_ptr<Engine::Prefab>>(
            KEvents::OnSceneObjectAssetLoaded, [this](std::shared_ptr<Engine::Prefab> p) { loaded.push_back(p); });
    }
    void TearDown() override {
        KAssetManager::Reset();
        KEventHandler::Reset();
    }
    template <class T>
    T Await(const Engine::Task<T>& task) {
        EXPECT_TRUE(TestSupport::StepUntilDone(engine, task));
        return task.Result();
    }
    std::size_t RootCount() { return engine.GetWorld().RootNodes().size(); }

    Engine::Engine engine{Engine::EngineSettings{.contentRoot = TAMARISK_FIXTURES "/resources"}};
    std::vector<std::shared_ptr<Engine::Prefab>> loaded;  // OnSceneObjectAssetLoaded arguments
};

}  // namespace

TEST_F(KAssetManagerTest, TheCacheAnswersByNameWhateverTheKind) {
    auto cached = KAssetManager::GetAsset(eAssetType::EngineResources, "Prefabs/Crate", true);
    EXPECT_EQ(KAssetManager::GetAsset(eAssetType::EngineResources, "Prefabs/Crate", true), cached);
    auto fresh = KAssetManager::GetAsset(eAssetType::EngineResources, "Prefabs/Crate", false);
    EXPECT_NE(fresh, cached);
    EXPECT_FALSE(fresh->IsLoaded());
    auto other = KAssetManager::GetAsset(eAssetType::KBinary, "Prefabs/Crate", true);
    EXPECT_EQ(other, cached);
    EXPECT_EQ(other->AssetType(), eAssetType::EngineResources);
    EXPECT_EQ(KAssetManager::CachedCount(), 1u);
}

TEST_F(KAssetManagerTest, LoadsMediaQuietlyAndTemplatesWithTheEvent) {
    auto text = KAssetManager::Load<Engine::TextAsset>(eAssetType::EngineResources, "Texts/greeting", false);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), "hello");
    EXPECT_TRUE(loaded.empty()) << "media raise no event";

    Engine::LogCapture log;
    EXPECT_EQ(KAssetManager::Load<Engine::Prefab>(eAssetType::EngineResources, "Prefabs/Nothing", false), nullptr);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0], nullptr) << "a missing template is announced as none";
    EXPECT_TRUE(log.AllLines().empty()) << "a path the store does not hold is no message";
}

TEST_F(KAssetManagerTest, AnObjectOfAnotherKindIsAnInvalidCastAfterItIsStored) {
    auto asset = KAssetManager::GetAsset(eAssetType::EngineResources, "Prefabs/Crate", true);
    EXPECT_THROW(asset->Load<Engine::TextAsset>(), InvalidCastError);
    EXPECT_TRUE(asset->IsLoaded()) << "the answer was stored before the conversion failed";
    auto task = KAssetManager::LoadAsync<Engine::TextAsset>(eAssetType::EngineResources, "Prefabs/Crate", false);
    EXPECT_TRUE(TestSupport::StepUntilDone(engine, task));
    EXPECT_THROW(task.Result(), InvalidCastError);
}

TEST_F(KAssetManagerTest, CachedAsyncInstantiationAsksTheStoreOnceAndMakesTwoCopies) {
    KAssetManager::SetDefaultAssetType(eAssetType::EngineResources);
    Engine::Node* first = Await(KAssetManager::InstantiateAsync("Prefabs/Crate", {1, 2, 3}, Engine::Math::Identity(), nullptr, true));
    Engine::Node* second = Await(KAssetManager::InstantiateAsync("Prefabs/Crate", {0, 0, 0}, Engine::Math::Identity(), nullptr, true));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(loaded.size(), 1u) << "the second copy came from the cached template";
    EXPECT_EQ(first->Position(), Engine::Vector3(1, 2, 3));
    EXPECT_EQ(first->Name(), "Crate");

    // The synchronous form never caches: each call loads.
    ASSERT_TRUE(KAssetManager::Instantiate(eAssetType::EngineResources, "Prefabs/Crate", {}, Engine::Math::Identity(), nullptr));
    ASSERT_TRUE(KAssetManager::Instantiate(eAssetType::EngineResources, "Prefabs/Crate", {}, Engine::Math::Identity(), nullptr));
    EXPECT_EQ(loaded.size(), 3u);
}

TEST_F(KAssetManagerTest, TypedInstantiationGivesTheRootComponentOrNoneAndKeepsTheCopy) {
    KAssetManager::SetDefaultAssetType(eAssetType::EngineResources);
    const std::size_t before = RootCount();
    auto* probe = Await(KAssetManager::InstantiateAsync<Tests::Prefab::Probe>("Prefabs/Crate"));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->label, "crate");
    EXPECT_EQ(Await(KAssetManager::InstantiateAsync<Engine::Camera>("Prefabs/Crate")), nullptr);
    EXPECT_EQ(RootCount(), before + 2) << "a copy without the component stays in the scene";
    EXPECT_EQ(KAssetManager::Instantiate<Tests::Prefab::Probe>("Prefabs/Crate")->label, "crate");
}

TEST_F(KAssetManagerTest, KindsWithoutALoaderGiveNoneSilently) {
    Engine::LogCapture log;
    const std::size_t before = RootCount();
    EXPECT_EQ(KAssetManager::DefaultAssetType(), eAssetType::AddressableAsset);
    EXPECT_EQ(Await(KAssetManager::InstantiateAsync("Prefabs/Crate")), nullptr);
    EXPECT_EQ(Await(KAssetManager::InstantiateAsync(eAssetType::Json, "Prefabs/Crate")), nullptr);
    EXPECT_EQ(KAssetManager::Load<Engine::TextAsset>(eAssetType::Text, "Texts/greeting", false), nullptr);
    EXPECT_EQ(KAssetManager::Instantiate(eAssetType::EngineResources, "", {}, Engine::Math::Identity(), nullptr), nullptr);
    EXPECT_EQ(RootCount(), before);
    EXPECT_TRUE(log.AllLines().empty());
    EXPECT_FALSE(KAsset::AddressableResourceExists(std::string("x")));
    EXPECT_TRUE(KAssetManager::DownloadAllAssets(std::vector<std::string>{"a"}).IsDone());
    EXPECT_TRUE(KAssetManager::DownloadAllAssets(std::nullopt).IsDone());
}

TEST_F(KAssetManagerTest, ReleasingTheCacheMakesTheNextRequestLoadAgain) {
    for (const char* name : {"Prefabs/Crate", "Prefabs/Room", "Texts/greeting"})
        KAssetManager::GetAsset(eAssetType::EngineResources, name, true)->Load<Engine::Asset>();
    EXPECT_EQ(KAssetManager::CachedCount(), 3u);
    KAssetManager::ReleaseAsset("Prefabs/Crate");
    EXPECT_EQ(KAssetManager::CachedCount(), 3u) << "releasing one asset leaves the cache as it is";
    KAssetManager::ReleaseCachingAssets();
    EXPECT_EQ(KAssetManager::CachedCount(), 0u);
    auto again = KAssetManager::GetAsset(eAssetType::EngineResources, "Prefabs/Crate", true);
    EXPECT_FALSE(again->IsLoaded());
    EXPECT_TRUE(again->Load<Engine::Prefab>());
}

TEST_F(KAssetManagerTest, AParentDestroyedDuringTheLoadGivesNoneAndNothingIsMade) {
    KAssetManager::SetDefaultAssetType(eAssetType::EngineResources);
    auto* parent = Engine::Node::Create("Parent");
    auto task = KAssetManager::InstantiateAsync("Prefabs/Room", {}, Engine::Math::Identity(), parent, false);
    Engine::Object::DestroyImmediate(parent);
    const std::size_t before = RootCount();
    EXPECT_EQ(Await(task), nullptr);
    EXPECT_EQ(RootCount(), before);
}

// A PNG is read by two kinds: the one asked for is the one given, synchronously and not.
TEST(KAssetManagerKinds, AFileTwoKindsReadIsReadAsTheKindAskedFor) {
    Engine::Engine engine{Engine::EngineSettings{.contentRoot = TAMARISK_CONTENT "/Resources"}};
    const std::string star = "01. Gui/Sprites/Star";
    EXPECT_NE(KAssetManager::Load<Engine::UI::Sprite>(eAssetType::EngineResources, star, false), nullptr);
    EXPECT_NE(KAssetManager::Load<Engine::Texture>(eAssetType::EngineResources, star, false), nullptr);
    auto task = KAssetManager::LoadAsync<Engine::UI::Sprite>(eAssetType::EngineResources, star, false);
    ASSERT_TRUE(TestSupport::StepUntilDone(engine, task));
    EXPECT_NE(task.Result(), nullptr);
}
