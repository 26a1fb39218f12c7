// What the stage (screens, modes, props, cameras) and the main-game scene ask of the
// in-level window. The window (TamWindow_MainGame) sits on the floor above the stage and
// implements this; the stage calls it here, so neither floor includes the other upward.
#pragma once

#include "game/flow/eGameMode.h"

#include <cstdint>
#include <string>

namespace Engine {
class Component;
class Node;
namespace UI {
class Slider;
}
}  // namespace Engine

namespace Kvo::Tamarisk {

class ITamMainGameWindow {
public:
    virtual ~ITamMainGameWindow() = default;

    // The window made last that is still alive; null before one exists.
    static ITamMainGameWindow* Instance();

    virtual Engine::Node* WindowNode() const = 0;

    // Popups closed, slot list rebuilt shortly after, guide popup shown.
    virtual void RefreshWindow() = 0;
    // Shows the mode's panel, builds the slots and the counter, writes the guide text.
    virtual void InitGameMode(eGameMode gameMode) = 0;
    // One find of a target name: the counter drops, the slot counts one more.
    virtual void ManageItemSlot(const std::string& itemName) = 0;
    virtual void AddScore(std::int32_t score) = 0;
    virtual void OpenRetryPopup() = 0;
    virtual void OnClickDescriptionItem_Open(std::int32_t itemKey) = 0;
    // The blocker that takes taps from a find until its description popup closes.
    virtual void ShowDescriptionClickBlock() = 0;
    virtual bool IsGuidePopupShowing() const = 0;
    // Colours a prop's icon in the props popup the first time the prop opens.
    virtual void ChangeColorInteractiveUIOfTexture(const Engine::Node* obj) = 0;
    virtual Engine::UI::Slider* ZoomSliderControl() const = 0;
    // The props popup's root (its first child's first child holds the icons).
    virtual Engine::Node* PropsPopupRoot() const = 0;

protected:
    // Called by the implementing window (a component) when it is created.
    static void SetInstance(Engine::Component* window);
};

}  // namespace Kvo::Tamarisk
