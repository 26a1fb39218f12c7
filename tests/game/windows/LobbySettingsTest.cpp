// The settings popup: its controls change the sound, the motion and the in-level window's
// side at once and are kept on the device for the next run; a damaged file gives defaults.
// The in-level window's left-handed layout mirrors its controls and puts them back.

#include "tests/game/windows/LobbyHarness.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "framework/presentation/KSoundManager.h"
#include "game/windows/TamLobbySettings.h"

#include <fstream>

namespace {

using namespace Kvo::Tamarisk;
using TestSupport::LobbyHarness;

TEST(LobbySettingsTest, TheControlsApplyAtOnceAndAreKeptForTheNextRun) {
    std::string kept;
    {
        LobbyHarness g;
        g.OpenLobby();
        TamWindow_Lobby* lobby = g.LobbyWindow();
        g.Press("OnClickSettings_Open");
        ASSERT_TRUE(lobby->SettingsPopup.Root->ActiveInHierarchy());
        EXPECT_EQ(g.ShownCount(), 0);
        // A tap near the slider's left end turns the music down; the toggles flip.
        Engine::Node* music = lobby->SettingsPopup.MusicVolume->GetNode();
        const auto c = music->GetComponent<Engine::UI::RectTransform>()->ScreenCorners();
        g.Tap({c[0].x + (c[3].x - c[0].x) * 0.2f, (c[0].y + c[1].y) * 0.5f});
        EXPECT_LT(lobby->Settings().musicVolume, 0.4f);
        g.Tap(LobbyHarness::Centre(lobby->SettingsPopup.ReducedMotion->GetNode()));
        g.Tap(LobbyHarness::Centre(lobby->SettingsPopup.LeftHanded->GetNode()));
        EXPECT_TRUE(Kvo::KHudAppearMotion::ReducedMotion());
        auto* game = dynamic_cast<TamWindow_MainGame*>(TamRoot::Instance()->Manager.Scene_MainGame->Setting.Window_MainGame.Get());
        ASSERT_NE(game, nullptr);
        EXPECT_TRUE(game->LeftHanded());
        // The music's own level: the effects and the master stay, and the next music keeps it.
        Kvo::KSoundManager* sound = Kvo::KSoundManager::Instance();
        EXPECT_FLOAT_EQ(sound->MusicVolume(), lobby->Settings().musicVolume);
        EXPECT_EQ(sound->EffectVolume(), 1.0f);
        EXPECT_EQ(sound->_volume(), 1.0f);
        sound->PlayBGM("Stage03");
        EXPECT_FLOAT_EQ(sound->BgmAudio()->Volume, lobby->Settings().musicVolume);
        g.Press("OnClickSettings_Close");
        EXPECT_FALSE(lobby->SettingsPopup.Root->ActiveInHierarchy());

        const TamLobbySettings read = TamLobbySettings::Load(g.SettingsFile());
        EXPECT_EQ(read, lobby->Settings());
        EXPECT_TRUE(read.reducedMotion);
        EXPECT_TRUE(read.leftHanded);
        std::ifstream in(g.SettingsFile());
        kept.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The next run: the same file, read when the lobby is made, shown by the controls.
    Kvo::KHudAppearMotion::SetReducedMotion(false);
    LobbyHarness g;
    std::ofstream(g.SettingsFile()) << kept;
    g.OpenLobby();
    EXPECT_TRUE(Kvo::KHudAppearMotion::ReducedMotion());
    g.Press("OnClickSettings_Open");
    EXPECT_TRUE(g.LobbyWindow()->SettingsPopup.LeftHanded->IsOn());
    EXPECT_LT(g.LobbyWindow()->SettingsPopup.MusicVolume->Value(), 0.4f);
}

TEST(LobbySettingsTest, ADamagedFileGivesTheDefaultsAndVolumesStayInRange) {
    TestSupport::TempFolder folder{"tamarisk-settings"};
    const std::string path = (folder.Path() / "lobby-settings.txt").string();
    struct Case {
        const char* text;
        TamLobbySettings expected;
    };
    for (const Case& c : {Case{"", {}}, Case{"musicVolume=abc\neffectVolume=0.5x\nleftHanded=maybe\n", {}},
                          Case{"musicVolume=-3\neffectVolume=7\nreducedMotion=1\n", {0.0f, 1.0f, true, false}},
                          Case{"\x01\x02=\xff\nmusicVolume=nan\nleftHanded=true\n", {1.0f, 1.0f, false, true}}}) {
        std::ofstream(path, std::ios::trunc) << c.text;
        EXPECT_EQ(TamLobbySettings::Load(path), c.expected) << c.text;
    }
    EXPECT_EQ(TamLobbySettings::Load((folder.Path() / "none.txt").string()), TamLobbySettings{});
}

TEST(LobbySettingsTest, TheLeftHandedLayoutMirrorsTheInLevelControlsAndPutsThemBack) {
    LobbyHarness g;
    g.OpenGame(1, 1);
    TamWindow_MainGame* game = LobbyHarness::Window();
    ASSERT_NE(game, nullptr);
    struct Place {
        Engine::UI::RectTransform* rt;
        Engine::Vector2 min, max, pivot, at;
    };
    std::vector<Place> before;
    for (const auto& child : game->GetNode()->Children())
        if (auto* rt = child->GetComponent<Engine::UI::RectTransform>())
            before.push_back({rt, rt->AnchorMin(), rt->AnchorMax(), rt->Pivot(), rt->AnchoredPosition()});
    ASSERT_FALSE(before.empty());
    game->SetLeftHanded(true);
    game->SetLeftHanded(true);  // once is enough: a second call changes nothing
    bool anyMoved = false;
    for (const Place& p : before) {
        EXPECT_FLOAT_EQ(p.rt->AnchorMin().x, 1.0f - p.max.x) << p.rt->GetNode()->Name();
        EXPECT_FLOAT_EQ(p.rt->AnchorMax().x, 1.0f - p.min.x);
        EXPECT_FLOAT_EQ(p.rt->Pivot().x, 1.0f - p.pivot.x);
        EXPECT_FLOAT_EQ(p.rt->AnchoredPosition().x, -p.at.x);
        EXPECT_EQ(p.rt->AnchorMin().y, p.min.y);
        anyMoved = anyMoved || p.min.x != p.rt->AnchorMin().x || p.at.x != 0;
    }
    EXPECT_TRUE(anyMoved);
    game->SetLeftHanded(false);
    for (const Place& p : before) {
        EXPECT_EQ(p.rt->AnchorMin(), p.min);
        EXPECT_EQ(p.rt->AnchorMax(), p.max);
        EXPECT_EQ(p.rt->Pivot(), p.pivot);
        EXPECT_EQ(p.rt->AnchoredPosition(), p.at);
    }
}

}  // namespace
