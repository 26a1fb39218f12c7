// The lobby window: the way into a level. Six popups (sign-in, sign-up, stages, levels,
// the pupil's own record, the pupil's information), at most one of them shown, and the
// handlers that move between them, start the sign-in and open the chosen level after a
// 1 s fade. The in-level window sends the pupil back here with the stage popup open
// (OpenPopup) or the level popup of a stage (OnClickStage_Select).
#pragma once

#include "engine/core/Ref.h"
#include "engine/reflect/ReflectFriend.h"
#include "framework/presentation/KWindow_base.h"
#include "game/windows/TamLobbySettings.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine::UI {
class InputField;
class Slider;
class Sprite;
class Toggle;
class KoreanKeyboard;
class Text;
}  // namespace Engine::UI

namespace Kvo::Tamarisk {

class MyGrayScale;

class TamWindow_Lobby : public KWindow_base {
public:
    enum class ePopupType : std::int32_t { Login = 0, SignUp = 1, Stage = 2, Level = 3, Rank = 4, Info = 5, Max = 6 };
    static constexpr int PopupCount = static_cast<int>(ePopupType::Max);

    struct NPopupBase {
        // Shown and hidden as a whole.
        Engine::Ref<Engine::Node> Root;
    };
    struct NLoginPopup : NPopupBase {
        Engine::Ref<Engine::Node> LoginPanel;
        Engine::Ref<Engine::UI::InputField> UserID;
        Engine::Ref<Engine::UI::InputField> UserPassword;
        // The on-screen keyboard: shown while the id or the password field has the focus,
        // typing into that field, with the panel moved so the field shows under it.
        Engine::Ref<Engine::UI::KoreanKeyboard> Keyboard;
        // A stage handed over at launch, 0 for none; taken by the first OnClickLogin_Open.
        std::int32_t ServerStageSelect = 0;
    };
    struct NSignUpPopup : NPopupBase {
        Engine::Ref<Engine::Node> SingupPanel;
        Engine::Ref<Engine::UI::InputField> UserID, NickName, Password, CheckPassword, EMail;
    };
    struct NStagePopup : NPopupBase {
        // One card per stage, in order; the session's stage is ringed.
        std::vector<Engine::Ref<Engine::Node>> Cards;
    };
    struct NLevelPopup : NPopupBase {
        Engine::Ref<Engine::UI::Text> Title;
        // One card per level, in order; each has "Star1".."Star3" children (lit stars) and
        // a "Number" text.
        std::vector<Engine::Ref<Engine::Node>> Cards;
    };
    struct NRankPopup : NPopupBase {
        Engine::Ref<Engine::Node> ListViewRoot;
        // Hidden row: "Stage" and "Stars" texts; one copy per stage, the pupil's own record.
        Engine::Ref<Engine::Node> ListViewTemplate;
    };
    struct NInfoPopup : NPopupBase {
        Engine::Ref<Engine::UI::Text> School, Grade, Name, Number, Teacher, HighScore, HighestDifficulty;
    };
    // Beside the six: the settings, a small popup of its own (kept on the device).
    struct NSettingsPopup : NPopupBase {
        Engine::Ref<Engine::UI::Slider> MusicVolume;
        Engine::Ref<Engine::UI::Slider> EffectVolume;
        Engine::Ref<Engine::UI::Toggle> ReducedMotion;
        Engine::Ref<Engine::UI::Toggle> LeftHanded;
    };
    struct NSetting {
        // The backdrop camera's grey effect: grey while a popup shows, so the popup stands out.
        Engine::Ref<MyGrayScale> GrayScale;
        // The stages' Korean names, stage 1 first (the level popup's title).
        std::vector<std::string> StageNames;
        // Each level's game mode (eGameMode), stage 1 level 1 first, five a stage; and the
        // mode badges the level cards show, by eGameMode.
        std::vector<std::int32_t> LevelModes;
        std::vector<std::shared_ptr<Engine::UI::Sprite>> ModeIcons;
    };

    NLoginPopup LoginPopup;
    NSignUpPopup SignUpPopup;
    NStagePopup StagePopup;
    NLevelPopup LevelPopup;
    NRankPopup RankPopup;
    NInfoPopup InfoPopup;
    NSettingsPopup SettingsPopup;
    NSetting Setting;

    static TamWindow_Lobby* Instance();
    // On the sign-in panel when the service could not be reached or its answer not read.
    static constexpr const char* NoAnswerMessage = "학교 서버와 연결되지 않아요. 잠시 뒤에 다시 해 보세요.";
    // The stage a launch hands over (0: none); read when the window is created.
    static inline std::int32_t LaunchStage = 0;

    // Shows popup `popupType` and hides the others; any value outside 0..5 hides all.
    void OpenPopup(std::int32_t popupType);
    void OpenPopup(ePopupType popupType) { OpenPopup(static_cast<std::int32_t>(popupType)); }
    void CloseAllPopup();
    // The popup shown, or Max.
    ePopupType ShownPopup() const;

    void OnClick_StageSelection();
    void OnClick_ClosePopup();
    void OnClickLevel_Close();
    void OnClickStage_Close();
    void OnClickRank_Close();
    void OnClickLogin_Open();
    void OnClickLogin_Close();
    void OnClickStage_Select(std::int32_t stage);
    void OnClickLevel_Select(std::int32_t level);
    void OnClickInfo_Open();
    void OnClickRank_Open();
    void OnClick_Exit();
    void OnClickSettings_Open();
    void OnClickSettings_Close();
    // The settings' controls: applied at once and written to the device.
    void OnMusicVolume(float volume);
    void OnEffectVolume(float volume);
    void OnReducedMotion(bool on);
    void OnLeftHanded(bool on);
    const TamLobbySettings& Settings() const { return _settings; }
    // Where the settings are kept; the game's data folder unless a test sets another.
    static inline std::string SettingsPath;

    // Fills the level cards' stars from the star record and the title from the stage.
    void RefreshLevelCards();
    // Fills the information popup from what the sign-in reply gave (empty where it gave
    // nothing).
    void RefreshInfo();
    // Fills the record popup: one row per stage with the pupil's own stars.
    void RefreshRank();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::array<NPopupBase*, PopupCount> Popups();
    void RingStageCard();
    void KeyboardFollowsFocus();
    Engine::Vector2 _panelRest{0, 0};
    bool _panelMoved = false;
    void SaveSettings();
    TamLobbySettings _settings;
    bool _levelChosen = false;
    bool _userInfoAsked = false;
    bool _wasSigningIn = false;
    ePopupType _pendingPopup = ePopupType::Max;
    static inline Engine::Ref<TamWindow_Lobby> s_instance;
    TAMARISK_REFLECT_FRIEND(TamWindow_Lobby);
};

}  // namespace Kvo::Tamarisk
