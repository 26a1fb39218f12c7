// The resource store: lookup by path without extension, caching, refusals,
// asynchronous loads completing on the main thread, unloading of unused assets.
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "tests/support/StepFrames.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    Engine::Engine engine{EngineSettings{.contentRoot = TAMARISK_FIXTURES "/resources"}};
    Resources& resources = engine.GetResources();

    template <class T>
    void Wait(const Task<T>& task) {
        ASSERT_TRUE(TestSupport::StepUntilDone(engine, task));
    }
};

}  // namespace

TEST_F(ResourcesTest, LoadsByPathWithoutExtensionAndShares) {
    auto text = resources.Load<TextAsset>("Texts/greeting");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), "hello");
    EXPECT_EQ(text->Path(), "Texts/greeting");
    EXPECT_EQ(resources.Load<TextAsset>("Texts/greeting"), text);
    EXPECT_EQ(resources.Load<TextAsset>("Texts/config")->Text(), "{\"a\":1}");
    EXPECT_TRUE(resources.Exists<TextAsset>("Texts/config"));
}

TEST_F(ResourcesTest, MissingAndEscapingPathsAreRefusedWithTheirName) {
    LogCapture log;
    EXPECT_EQ(resources.Load<TextAsset>("Texts/nothing"), nullptr);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "Resource 'Texts/nothing' was not found"));
    for (const char* bad : {"../resources/Texts/greeting", "/etc/passwd", "Texts/../../secret", ""})
        EXPECT_THROW(resources.LoadOrThrow<TextAsset>(bad), ResourceError) << bad;
}

TEST_F(ResourcesTest, AsyncLoadCompletesOnTheMainThreadAndSharesOneRead) {
    auto first = resources.LoadAsync<TextAsset>("Texts/greeting");
    auto second = resources.LoadAsync<TextAsset>("Texts/greeting");
    EXPECT_FALSE(first.IsDone()) << "the read runs on a worker";
    bool onMain = false;
    first.OnCompleted([&] { onMain = engine.Dispatcher().IsMainThread(); });
    Wait(first);
    Wait(second);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(first.Result()->Text(), "hello");
    EXPECT_EQ(first.Result(), second.Result());
    EXPECT_EQ(resources.Load<TextAsset>("Texts/greeting"), first.Result());

    auto missing = resources.LoadAsync<TextAsset>("Texts/nothing");
    Wait(missing);
    EXPECT_THROW(missing.Result(), ResourceError);
}

TEST_F(ResourcesTest, UnloadUnusedDropsOnlyWhatNothingHolds) {
    auto held = resources.Load<TextAsset>("Texts/greeting");
    resources.Load<TextAsset>("Texts/config");
    EXPECT_EQ(resources.CachedCount(), 2u);
    EXPECT_EQ(resources.UnloadUnusedAssets(), 1u);
    EXPECT_EQ(resources.CachedCount(), 1u);
    EXPECT_EQ(resources.Load<TextAsset>("Texts/greeting"), held);
}
