#pragma once
// The game's scene opened at the lobby, headless, driven by taps on the lobby's real
// prefabs: buttons are found by the method their click calls.

#include "framework/presentation/KHudAppearMotion.h"
#include "game/windows/MyGrayScale.h"
#include "game/windows/TamWindow_Lobby.h"
#include "engine/Engine.h"
#include "engine/core/World.h"
#include "tests/game/GameHarness.h"

#include <string>

namespace TestSupport {

class LobbyHarness : public GameHarness {
public:
    using Lobby = Kvo::Tamarisk::TamWindow_Lobby;
    using Popup = Lobby::ePopupType;

    // The settings file is the harness's own, never the user's.
    LobbyHarness() { Lobby::SettingsPath = (_settingsFolder.Path() / "lobby-settings.txt").string(); }
    ~LobbyHarness() {
        Lobby::LaunchStage = 0;
        Lobby::SettingsPath.clear();
        Kvo::KHudAppearMotion::SetReducedMotion(false);
    }
    std::string SettingsFile() const { return Lobby::SettingsPath; }

    // The scene as the program opens it: the root switches to the lobby on its first frame.
    void OpenLobby() {
        ASSERT_TRUE(Engine::LoadScene("Tamarisk"));
        Step(2);
        ASSERT_NE(Lobby::Instance(), nullptr);
        ASSERT_TRUE(Lobby::Instance()->GetNode()->ActiveInHierarchy());
    }
    static Lobby* LobbyWindow() { return Lobby::Instance(); }

    // The shown button under `root` (the whole scene when null) whose click calls `method`,
    // with `argument` when one is given.
    static Engine::Node* ShownButton(const std::string& method, int argument = -1, Engine::Node* root = nullptr) {
        Engine::Node* found = nullptr;
        auto visit = [&](const Engine::Node& n) {
            if (!n.ActiveInHierarchy()) return true;
            if (auto* b = n.GetComponent<Engine::UI::Button>(); b && b->IsActiveAndEnabled())
                for (const auto& call : b->onClick.calls)
                    if (call.method == method && (argument < 0 || call.intArgument == argument) && !found)
                        found = const_cast<Engine::Node*>(&n);
            return !found;
        };
        if (root) root->Walk(false, visit);
        else
            for (Engine::Node* top : Engine::Engine::Current()->GetWorld().RootNodes()) {
                top->Walk(false, visit);
                if (found) break;
            }
        return found;
    }
    void Press(const std::string& method, int argument = -1, Engine::Node* root = nullptr) {
        Engine::Node* button = ShownButton(method, argument, root);
        ASSERT_NE(button, nullptr) << "no shown button calls " << method << " " << argument;
        Tap(Centre(button));
    }
    TempFolder _settingsFolder{"tamarisk-lobby-settings"};
    static Popup Shown() { return LobbyWindow()->ShownPopup(); }
    // How many of the six popups show.
    static int ShownCount() {
        const Lobby* lobby = LobbyWindow();
        int n = 0;
        for (const auto* p : {&lobby->LoginPopup.Root, &lobby->SignUpPopup.Root, &lobby->StagePopup.Root,
                              &lobby->LevelPopup.Root, &lobby->RankPopup.Root, &lobby->InfoPopup.Root})
            if (p->Get() && p->Get()->ActiveSelf()) ++n;
        return n;
    }
};

}  // namespace TestSupport
