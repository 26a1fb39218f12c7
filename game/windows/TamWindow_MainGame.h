// The interface of a running level: the top bar (level, time left, score), the mode's panel
// with the counter of things left and the slot list (icon, Korean name, found/total), the
// guide popup, the description card of each found item, the retry, result and pause popups,
// the props popup, the palette buttons, the hint, the camera reset and the zoom slider.
#pragma once

#include "engine/core/Ref.h"
#include "engine/reflect/ReflectFriend.h"
#include "framework/presentation/KWindow_base.h"
#include "game/flow/ITamMainGameWindow.h"
#include "game/stage/TamNameCounts.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Engine {
class Node;
namespace UI {
class Slider;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Kvo::Tamarisk {

class TamRoot;
class TamStageGameLevel;
class TamStageGameMode;
class TamStageGameScreen;
class TamStageObject;

class TamWindow_MainGame : public KWindow_base, public ITamMainGameWindow {
public:
    struct NTutorialWindow {
        bool IsTutorial = true;
        Engine::Ref<Engine::Node> WindowRoot;
        Engine::Ref<Engine::UI::Text> TutorialText;
    };
    struct NItemWindow {
        std::vector<Engine::Ref<Engine::UI::Text>> ItemCounts = std::vector<Engine::Ref<Engine::UI::Text>>(3);
    };
    struct NInformation {
        Engine::Ref<Engine::UI::Text> Level;
        Engine::Ref<Engine::UI::Text> Timer;
        Engine::Ref<Engine::UI::Text> Score;
    };
    struct NGameModeWindow {
        std::vector<Engine::Ref<Engine::Node>> Roots = std::vector<Engine::Ref<Engine::Node>>(7);
        Engine::Ref<Engine::Node> CurrentMode;
    };
    struct NPopup_DescriptionItem {
        Engine::Ref<Engine::Node> Root;
        Engine::Ref<Engine::Node> ClickBlock;
    };
    struct NPopup {
        Engine::Ref<Engine::Node> Root;
    };
    struct NPopup_Result {
        Engine::Ref<Engine::Node> Root;
        Engine::Ref<Engine::UI::Text> Score;
        // The stars the time left earned, shown one by one.
        std::vector<Engine::Ref<Engine::Node>> Stars;
    };
    struct NZoomButtons {
        Engine::Ref<Engine::UI::Slider> Slider;
    };

    NTutorialWindow TutorialWindow;
    NItemWindow ItemWindow;
    NInformation Information;
    NGameModeWindow GameModeWindow;
    NPopup_DescriptionItem Popup_DescriptionItem;
    NPopup Popup_Guid;
    NPopup Popup_Retry;
    NPopup_Result Popup_Result;
    NPopup Popup_Pause;
    NPopup Popup_Interactives;
    NZoomButtons ZoomSlider;

    static constexpr const char* SlotTemplate = "01. Gui/ToFindSlot";
    static constexpr float SlotDelay = 0.15f;
    static constexpr float GuideHideDelay = 0.15f;
    static constexpr float ResultDelay = 2.0f;
    static constexpr float FadeSeconds = 1.0f;
    static constexpr float StarInterval = 0.4f;
    static constexpr float TimeLowSeconds = 10.0f;

    static TamWindow_MainGame* Instance();
    // The left-handed layout: every control placed on the window (the slot strip, the
    // buttons) mirrored left to right, anchors, pivot and position; false puts them back.
    void SetLeftHanded(bool leftHanded);
    bool LeftHanded() const { return _leftHanded; }

    TamRoot* Root() const;
    TamStageGameLevel* StageGameLevel() const;
    TamStageGameMode* StageGameMode() const;
    TamStageGameScreen* StageGameScreen() const;
    // Screen 1 in a DualScreen level, screen 0 otherwise: its counts drive the slots.
    TamStageGameScreen* CountingScreen() const;
    std::int32_t FindObjectCount() const { return _findObjectCount; }
    // The stars the last clear earned (0 to 3).
    std::int32_t LastStars() const { return _lastStars; }

    // The icon path of a name in the current stage and level.
    static std::string IconPath(const std::string& name);
    // The "general" decimal form of a nutrition value: at most 7 significant digits, no
    // trailing zeros, no exponent (13.8 for the float 13.80000019).
    static std::string FormatParam(float value);
    // "01:30" for 90 seconds, "00:59" for 59.6.
    static std::string FormatTimer(float seconds);
    static std::string GuideText(eGameMode mode, std::int32_t stage);

    // ITamMainGameWindow
    Engine::Node* WindowNode() const override { return GetNode(); }
    void RefreshWindow() override;
    void InitGameMode(eGameMode gameMode) override;
    void ManageItemSlot(const std::string& itemName) override;
    void AddScore(std::int32_t score) override;
    void OpenRetryPopup() override;
    void OnClickDescriptionItem_Open(std::int32_t itemKey) override;
    void ShowDescriptionClickBlock() override;
    bool IsGuidePopupShowing() const override;
    void ChangeColorInteractiveUIOfTexture(const Engine::Node* obj) override;
    Engine::UI::Slider* ZoomSliderControl() const override { return ZoomSlider.Slider.Get(); }
    Engine::Node* PropsPopupRoot() const override { return Popup_Interactives.Root.Get(); }

    // Bound to the template's controls.
    void OnClick_ToLobby();
    void OnClick_Retry();
    void OnClickRetry_Close();
    void OnClickRetry_Retry();
    void OnClickRetry_Return();
    void OnClickResult_Close();
    void OnClickResult_NextLevel();
    void OnClickResult_Return();
    void OnClickPause_Open();
    void OnClickPause_Close();
    void OnClickPause_Retry();
    void OnClickPause_SelectStage();
    // "게임 방법": the pause popup gives way to the tutorial of the level's mode; the level
    // stays held until the tutorial closes.
    void OnClickPause_Help();
    void OnClickDescriptionItem_Close();
    void OnClick_ChangeImage(Engine::Ref<Engine::Node> IconPanel);
    void HintButtonClick();
    void OnClick_OpenInteractiveCountBtn();
    void OnClick_CloseInteractiveCountBtn();
    void OnClick_ColorPalette(std::int32_t colorType);
    void OnClick_UseItem(std::int32_t itemType);
    void OnClick_CameraReset();
    void OnValueChanged_CameraZoomInOut();

    void UpdateInformation();
    void RefreshItemWindow() {}
    void CloseAllPopups();
    void OpenResultPopup();
    void SetDescriptionItemInfo(std::int32_t itemKey);
    void InitUI();
    void AddSlot();
    void CreateSlot(const std::pair<std::string, std::int32_t>& item, Engine::Node* parent);
    TamStageObject* FindStageObject(const std::string& slotName) const;
    void ShowPanelObjectListCountNumber();
    void ClearSlot();
    void ResetToFindObjectsCurCount();
    void ReduceFindObjectCount();
    static Engine::Node* FindObjectInChildrenWithName(const std::vector<Engine::Node*>& list, const std::string& name);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    // The scroll list's content node of the current mode, and its "WaitIcons" holder.
    Engine::Node* SlotList() const;
    Engine::Node* WaitIcons() const;
    bool SlotsWaitForFirstFind() const;
    void ShowStars();
    void PulseTimer();

    std::int32_t _findObjectCount = 0;
    bool _isOnPopupResult = false;
    std::int32_t _lastStars = 0;

    static inline Engine::Ref<TamWindow_MainGame> s_instance;
    bool _leftHanded = false;
    TAMARISK_REFLECT_FRIEND(TamWindow_MainGame);
};

}  // namespace Kvo::Tamarisk
