// Hostile prefab files made for the occasion in a fresh content root: chains of files that
// nest without end and instances of instances that multiply, each refused while the
// document loads, naming the file and the limit, before anything is built.
#include "engine/Engine.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace Engine;

namespace {

class PrefabBudgetTest : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& text) {
        const auto file = folder.Path() / (name + ".prefab");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    std::string LoadError(const std::string& path) {
        try {
            resources.LoadOrThrow<Prefab>(path);
        } catch (const ResourceError& e) {
            return e.what();
        }
        return "(loaded)";
    }

    TestSupport::TempFolder folder{"tamarisk-prefab-budget"};
    Engine::Engine engine{EngineSettings{.contentRoot = folder.Path()}};
    Resources& resources = engine.GetResources();
};

std::string InstanceOf(const std::string& path) { return R"({"prefab": ")" + path + R"("})"; }

}  // namespace

// 30,000 files, each an instance of the next: the parse of each happens inside the parse
// of the one before, so the chain is cut at a fixed depth while loading.
TEST_F(PrefabBudgetTest, ChainsOfNestedFilesStopAtTheNestingLimit) {
    constexpr int files = 30000;
    for (int i = 0; i < files; ++i)
        Write("Chain/P" + std::to_string(i), R"({"root": {"children": [)" +
                                                  (i + 1 < files ? InstanceOf("Chain/P" + std::to_string(i + 1)) : "") + "]}}");
    EXPECT_EQ(LoadError("Chain/P0"), "Prefab 'Chain/P256' is nested more than 256 prefabs deep (inside 'Chain/P0')");
    // Within the limit of files but past that of nodes: each file adds two levels.
    for (int i = 0; i < 200; ++i)
        Write("Pairs/P" + std::to_string(i), R"({"root": {"children": [{"children": [)" +
                                                  (i + 1 < 200 ? InstanceOf("Pairs/P" + std::to_string(i + 1)) : "") + "]}]}}");
    EXPECT_EQ(LoadError("Pairs/P0"), "Prefab 'Pairs/P71': nodes are nested more than 256 deep, nested prefabs included");
    // A short chain loads, and counts its nodes.
    EXPECT_EQ(resources.LoadOrThrow<Prefab>("Chain/P29990")->NodeCount(), 10u);
}

// Nine files of ten instances of the next: 2 KB that would build a billion nodes.
TEST_F(PrefabBudgetTest, InstancesOfInstancesAreCountedBeforeTheyAreBuilt) {
    for (int i = 1; i <= 9; ++i) {
        std::string children;
        for (int k = 0; k < 10 && i < 9; ++k) children += (k ? "," : "") + InstanceOf("Tenfold/P" + std::to_string(i + 1));
        Write("Tenfold/P" + std::to_string(i), R"({"root": {"children": [)" + children + "]}}");
    }
    EXPECT_EQ(LoadError("Tenfold/P1"),
              "Prefab 'Tenfold/P4' would make 111111 nodes with its nested prefabs; at most 65536 are built");
    EXPECT_EQ(resources.LoadOrThrow<Prefab>("Tenfold/P5")->NodeCount(), 11111u);
}

TEST_F(PrefabBudgetTest, AssetFilesPastTheSizeLimitAreNotRead) {
    const auto file = folder.Path() / "Huge.prefab";
    std::ofstream(file, std::ios::binary) << R"({"root": {}})";
    std::filesystem::resize_file(file, Resources::MaxFileBytes + 1);  // sparse: costs no disk
    EXPECT_EQ(LoadError("Huge"), "Resource 'Huge': " + file.string() + " is " + std::to_string(Resources::MaxFileBytes + 1) +
                                     " bytes, more than the 67108864 an asset may hold");
}
