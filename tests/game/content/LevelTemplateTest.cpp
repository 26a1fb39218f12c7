// The shipped level templates (content/Resources/02. Levels): each loads as the game loads
// it, and each target is one a child can find and read about: an item row, an icon and a
// studio picture in the level's folder, a collider on "FindObject" big enough to tap from
// the start view, a hint outline. Clutter never takes a tap meant for a target. A two-picture
// level is checked picture by picture, a pair level by its pairs.
#include "engine/Engine.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "framework/data/tables/KDataInfoManager.h"
#include "game/flow/TamDataInfoManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Kvo::Tamarisk::TamDataInfoManager;
using nlohmann::json;

fs::path ContentFolder() { return fs::path(TAMARISK_CONTENT) / "Resources"; }

// The modes a template may carry (one of them, on its root).
bool IsMode(const std::string& type) {
    static const char* const kModes[] = {"Normal", "Interactive", "Patrol", "ColorPalette", "DualScreen", "Silhouette", "Match"};
    for (const char* mode : kModes)
        if (type == std::string("Kvo.Tamarisk.TamStageGameMode_") + mode) return true;
    return false;
}

struct Level {
    fs::path file;
    int stage = 0, level = 0;
    json doc;
};

std::vector<Level> ShippedLevels() {
    std::vector<Level> levels;
    for (const auto& entry : fs::directory_iterator(ContentFolder() / "02. Levels")) {
        // GameLevelSS-LL.prefab
        int stage = 0, level = 0;
        char tail[16] = {};
        const std::string file = entry.path().filename().string();
        if (std::sscanf(file.c_str(), "GameLevel%2d-%2d%15s", &stage, &level, tail) != 3 || std::string(tail) != ".prefab") continue;
        std::ifstream in(entry.path());
        levels.push_back({entry.path(), stage, level, json::parse(in)});
    }
    return levels;
}

const json* Component(const json& node, const std::string& type) {
    if (!node.contains("components")) return nullptr;
    for (const auto& c : node["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

void Walk(const json& node, const std::function<void(const json&)>& visit) {
    visit(node);
    if (node.contains("children"))
        for (const auto& child : node["children"]) Walk(child, visit);
}

float Smallest(const json& v) { return std::min({v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}); }

float Distance(const json& a, const json& b) {
    const float dx = a[0].get<float>() - b[0].get<float>(), dy = a[1].get<float>() - b[1].get<float>(),
                dz = a[2].get<float>() - b[2].get<float>();
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

class LevelTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        // A table owner made and dropped: the next load makes the game's own afresh.
        { Kvo::KDataInfoManager passing; }
        Engine::Resources resources(ContentFolder().string(), nullptr);
        TamDataInfoManager::LoadAll(*resources.LoadOrThrow<Engine::TextAsset>("Data/DataTable"));
        ASSERT_NE(TamDataInfoManager::ItemDatas(), nullptr);
        ASSERT_FALSE(TamDataInfoManager::ItemDatas()->empty()) << "the item table did not load";
        _levels = ShippedLevels();
        ASSERT_FALSE(_levels.empty()) << "no level templates under " << (ContentFolder() / "02. Levels");
    }
    void TearDown() override { Kvo::KDataInfoManager passing; }
    std::vector<Level> _levels;
};

TEST_F(LevelTemplates, EachLoadsAsTheGameLoadsIt) {
    // Every component type, field, reference and asset (meshes, materials) is checked by
    // the engine's own loader.
    Engine::Engine engine(Engine::EngineSettings{.contentRoot = ContentFolder().string()});
    for (const Level& level : _levels) {
        const std::string path = "02. Levels/" + level.file.stem().string();
        EXPECT_NO_THROW(engine.GetResources().LoadOrThrow<Engine::Prefab>(path)) << path;
    }
}

// The level's screens: the root's first child, or in a two-picture level the children of
// that first child that are screens.
std::vector<const json*> Screens(const json& root) {
    std::vector<const json*> screens;
    if (!root.contains("children") || root["children"].empty()) return screens;
    const json& first = root["children"][0];
    if (Component(first, "Kvo.Tamarisk.TamStageGameScreen")) return {&first};
    if (!first.contains("children")) return screens;
    for (const auto& child : first["children"])
        if (Component(child, "Kvo.Tamarisk.TamStageGameScreen")) screens.push_back(&child);
    return screens;
}

// The camera the screen's controller reference names, below the screen.
const json* ScreenCamera(const json& screen) {
    const std::string camId = (*Component(screen, "Kvo.Tamarisk.TamStageGameScreen"))["fields"]["CameraController"]["$ref"];
    const json* camera = nullptr;
    Walk(screen, [&](const json& node) {
        if (node.value("id", "") == camId) camera = &node;
    });
    return camera;
}

TEST_F(LevelTemplates, RootScreenAndCameraAreWhatTheGameExpects) {
    for (const Level& level : _levels) {
        SCOPED_TRACE(level.file.filename().string());
        const json& root = level.doc["root"];
        EXPECT_EQ(root["name"], level.file.stem().string());
        ASSERT_NE(Component(root, "Kvo.Tamarisk.TamStageGameLevel"), nullptr);
        int modes = 0;
        Walk(root, [&](const json& node) {
            for (const auto& c : node.value("components", json::array()))
                if (IsMode(c["type"])) ++modes;
        });
        EXPECT_EQ(modes, 1) << "exactly one game mode per level";
        if (const json* silhouette = Component(root, "Kvo.Tamarisk.TamStageGameMode_Silhouette")) {
            EXPECT_FALSE((*silhouette)["fields"]["NormalModeSetting"]["Materials"].empty());
        }

        const bool dual = Component(root, "Kvo.Tamarisk.TamStageGameMode_DualScreen") != nullptr;
        const std::vector<const json*> screens = Screens(root);
        ASSERT_EQ(screens.size(), dual ? 2u : 1u) << "one screen, two in a two-picture level";
        for (const json* screen : screens) {
            const json* camera = ScreenCamera(*screen);
            ASSERT_NE(camera, nullptr) << "the screen's camera is not below it";
            const json* controller = Component(*camera, "Kvo.Tamarisk.TamCameraController");
            ASSERT_NE(controller, nullptr);
            const json& setting = (*controller)["fields"]["Setting"];
            // The pitch stays above the horizon's underside: a child never looks under the floor.
            EXPECT_GE(setting["MinXRotate"].get<float>(), 0.0f);
            EXPECT_LE(setting["MaxXRotate"].get<float>(), 89.0f);
            EXPECT_LT(setting["MinZoomLimit"].get<float>(), setting["Distance"].get<float>());
            EXPECT_GE(setting["MaxZoomLimit"].get<float>(), setting["Distance"].get<float>());
        }
    }
}

TEST_F(LevelTemplates, EveryTargetHasItsRowPicturesAndAGenerousTapArea) {
    for (const Level& level : _levels) {
        SCOPED_TRACE(level.file.filename().string());
        const json& root = level.doc["root"];
        const bool match = Component(root, "Kvo.Tamarisk.TamStageGameMode_Match") != nullptr;
        char folder[64];
        std::snprintf(folder, sizeof folder, "%02d. Stage%02d/%02d. GameLevel%02d-%02d", level.stage, level.stage, level.level,
                      level.stage, level.level);
        const fs::path icons = ContentFolder() / "01. Gui" / "02. Icons" / folder;

        int targets = 0;
        std::map<std::string, int> copies;
        for (const json* screen : Screens(root)) {
            const json* camera = ScreenCamera(*screen);
            ASSERT_NE(camera, nullptr);
            const float fov = (*Component(*camera, "Engine.Camera"))["fields"].value("FieldOfView", 60.0f);
            // Pixels per world unit at distance 1 on the 1920x1080 reference screen.
            const float pixelsAtOne = 1080.0f / (2.0f * std::tan(fov * 0.5f * 3.14159265f / 180.0f));
            int clutter = 0;
            Walk(*screen, [&](const json& node) {
                const json* object = Component(node, "Kvo.Tamarisk.TamStageObject");
                const std::string name = node.value("name", "Node");
                if (!object) {
                    if (Component(node, "Engine.MeshFilter") && !Component(node, "Engine.Light")) ++clutter;
                    EXPECT_NE(node.value("layer", ""), "FindObject") << name << ": only targets are on FindObject";
                    return;
                }
                ++targets;
                ++copies[name];
                EXPECT_EQ(node.value("layer", ""), "FindObject") << name;
                const json& setting = (*object)["fields"]["Setting"];
                const auto item = TamDataInfoManager::FindItem(setting["ItemKey"].get<int>());
                ASSERT_NE(item, nullptr) << name << ": no item row " << setting["ItemKey"];
                EXPECT_EQ(item->NameEn, name) << "the node is named after its item";
                EXPECT_TRUE(fs::exists(icons / (item->NameEn + ".png"))) << icons / (item->NameEn + ".png");
                EXPECT_TRUE(fs::exists(icons / (item->RealImage + ".png"))) << icons / (item->RealImage + ".png");
                EXPECT_TRUE(Component(node, "Engine.MeshRenderer") && Component(node, "Engine.MeshFilter")) << name;
                const json* outline = Component(node, "Engine.Outline");
                ASSERT_NE(outline, nullptr) << name << ": the hint needs an outline";
                EXPECT_FALSE(outline->value("enabled", true)) << name << ": the outline waits for the hint";
                const json* box = Component(node, "Engine.BoxCollider");
                ASSERT_NE(box, nullptr) << name;
                const float side = Smallest((*box)["fields"]["Size"]) * Smallest(node.value("scale", json::array({1, 1, 1})));
                const float distance = Distance(node["position"], (*camera)["position"]);
                EXPECT_GE(side * pixelsAtOne / distance, 160.0f) << name << ": the tap area from the start view, in pixels";
            });
            // Each picture of a two-picture level is a whole place of its own.
            EXPECT_GE(clutter, 30) << "among 30 to 60 other things";
            EXPECT_LE(clutter, 60);
        }
        // A pair level is played by its pairs: each name twice, five to twelve pairs.
        const int finds = match ? static_cast<int>(copies.size()) : targets;
        if (match) {
            for (const auto& [name, count] : copies) EXPECT_EQ(count, 2) << name << ": a pair is two";
        }
        EXPECT_GE(finds, match ? 5 : 8) << "a level hides 8 to 12 targets (5 to 12 pairs)";
        EXPECT_LE(finds, 12);
    }
}

}  // namespace
