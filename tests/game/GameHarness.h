#pragma once
// The game as the program runs it, headless: the game's scene document over a content root
// that is the shipped one with fixture levels in place of "02. Levels", frames stepped at a
// fixed 1/60 s, and taps as a finger makes them (a press and a release through the input
// queue). Tests of the level cycle, the screens, the modes and the in-level window use it.

#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/resources/Prefab.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/presentation/KInputSystem.h"
#include "framework/presentation/KSceneManager.h"
#include "game/flow/TamNetDataCenter.h"
#include "game/flow/TamRoot.h"
#include "game/flow/TamScene_MainGame.h"
#include "game/server/NetworkManager.h"
#include "game/stage/TamStageGameLevel.h"
#include "game/stage/TamStageGameScreen.h"
#include "game/stage/TamStageObject.h"
#include "game/windows/TamWindow_MainGame.h"
#include "tests/game/GameSession.h"
#include "tests/support/RenderScenes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

// content/Resources with the levels replaced by tests/fixtures/game/levels (or another folder).
class GameContentRoot {
public:
    explicit GameContentRoot(std::filesystem::path levels = TAMARISK_FIXTURES "/game/levels") {
        namespace fs = std::filesystem;
        const fs::path shipped = TAMARISK_CONTENT "/Resources";
        for (const auto& entry : fs::directory_iterator(shipped))
            if (entry.path().filename() != "02. Levels") fs::create_directory_symlink(entry.path(), _folder.Path() / entry.path().filename());
        fs::create_directory(_folder.Path() / "02. Levels");
        for (const auto& entry : fs::directory_iterator(levels))
            fs::copy_file(entry.path(), _folder.Path() / "02. Levels" / entry.path().filename());
    }
    std::string Path() const { return _folder.Path().string(); }
    // Writes a level of the root's own (for a test's broken or special level).
    void AddLevel(const std::string& fileName, const std::string& json) const {
        std::ofstream(_folder.Path() / "02. Levels" / fileName) << json;
    }

private:
    TempFolder _folder{"tamarisk-game"};
};

class GameHarness {
public:
    static constexpr Engine::Vector2Int kScreen{1280, 800};

    GameHarness() : GameHarness(std::make_unique<GameContentRoot>()) {}
    explicit GameHarness(std::unique_ptr<GameContentRoot> content) : _content(std::move(content)), h(kScreen, _content->Path()) {
        ResetSession();
    }
    ~GameHarness() { ResetSession(); }

    static void ResetSession() { TestSupport::ResetGameSession(); }

    // Loads the game's scene and lets the root open the level on its first frame.
    void OpenGame(int stage, int level) {
        ASSERT_TRUE(Engine::LoadScene("Tamarisk"));
        Kvo::Tamarisk::TamNetDataCenter::Stage = stage;
        Kvo::Tamarisk::TamNetDataCenter::GameLevel = level;
        ASSERT_NE(Kvo::Tamarisk::TamRoot::Instance(), nullptr);
        Kvo::Tamarisk::TamRoot::Instance()->GameSetting.StartScene = "TamScene_MainGame";
        Step();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) h.engine->Step();
    }
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    void Tap(Engine::Vector2 p) {
        Engine::Input::QueuePointerMove(p);
        Step();
        Engine::Input::QueuePointerDown(p);
        Step();
        Engine::Input::QueuePointerUp(p);
        Step();
    }
    // A press, a move of `by` in steps, a release: a drag, not a tap.
    void Drag(Engine::Vector2 from, Engine::Vector2 by, int steps = 10) {
        Engine::Input::QueuePointerMove(from);
        Step();
        Engine::Input::QueuePointerDown(from);
        Step();
        for (int i = 1; i <= steps; ++i) {
            Engine::Input::QueuePointerMove(from + by * (static_cast<float>(i) / steps));
            Step();
        }
        Engine::Input::QueuePointerUp(from + by);
        Step();
    }

    static Kvo::Tamarisk::TamWindow_MainGame* Window() { return Kvo::Tamarisk::TamWindow_MainGame::Instance(); }
    static Kvo::Tamarisk::TamStageGameLevel* Level() { return Kvo::Tamarisk::TamStageGameLevel::Instance(); }
    static Kvo::Tamarisk::TamStageGameScreen* Screen() { return Level() ? Level()->Screen(0) : nullptr; }

    // Where the main screen's camera sees the node's origin, in screen pixels.
    static Engine::Vector2 ScreenPointOf(const Engine::Node* node) {
        const Engine::Vector3 p = Screen()->ViewCamera()->WorldToScreenPoint(node->Position());
        return {p.x, p.y};
    }
    static Engine::Vector2 Centre(const Engine::Node* node) {
        const auto c = node->GetComponent<Engine::UI::RectTransform>()->ScreenCorners();
        return (c[0] + c[2]) * 0.5f;
    }
    // The shown button of the window whose click calls `method`.
    static Engine::Node* ButtonCalling(const std::string& method) {
        Engine::Node* found = nullptr;
        Window()->GetNode()->Walk(false, [&](const Engine::Node& n) {
            if (auto* b = n.GetComponent<Engine::UI::Button>())
                for (const auto& call : b->onClick.calls)
                    if (call.method == method && !found) found = const_cast<Engine::Node*>(&n);
            return !found;
        });
        return found;
    }
    void TapButton(const std::string& method) {
        Engine::Node* button = ButtonCalling(method);
        ASSERT_NE(button, nullptr) << "no shown button calls " << method;
        Tap(Centre(button));
    }
    // The unfound targets of the main screen named `name`.
    static std::vector<Kvo::Tamarisk::TamStageObject*> Targets(const std::string& name) {
        std::vector<Kvo::Tamarisk::TamStageObject*> out;
        for (const auto& t : Screen()->ToFindObjects())
            if (t && t->GetNode()->Name() == name && !t->UserFound()) out.push_back(t.Get());
        return out;
    }
    // Hides the guide with a first tap in the middle of the screen, where the guide's own
    // text lies and no control, and waits out its 0.15 s.
    void StartPlaying() {
        Tap({kScreen.x * 0.5f, kScreen.y * 0.5f});
        StepSeconds(0.3f);
    }
    // Taps the target, waits for its card and closes it.
    void Find(Kvo::Tamarisk::TamStageObject* target) {
        Tap(ScreenPointOf(target->GetNode()));
        StepSeconds(1.0f);
        TapButton("OnClickDescriptionItem_Close");
    }

    std::unique_ptr<GameContentRoot> _content;
    HeadlessEngine h;
};

}  // namespace TestSupport
