// Base of the controls a pupil presses (Button, Toggle, Slider, InputField): interactable or
// not (also through CanvasGroups above), and a state shown on its target graphic as a colour
// tint, with a pressed control scaled down a little so the press reads without colour.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ReflectFriend.h"
#include "engine/ui/PointerEvents.h"

namespace Engine::UI {

class Graphic;

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
};

enum class eSelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
enum class eTransition { None, ColorTint };

class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on);
    // Interactable here and in every CanvasGroup above.
    bool IsInteractable() const;
    Graphic* TargetGraphic() const { return _targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic);
    eSelectionState CurrentState() const;

    eTransition transition = eTransition::ColorTint;
    ColorBlock colors;
    // Scale of the control while pressed.
    float pressedScale = 0.95f;
    // Whether pressing it makes it the selected element (and so takes the focus from a text field).
    bool takesSelection = true;
    bool TakesSelection() const override { return takesSelection; }

    void OnPointerEnter(PointerEventData&) override;
    void OnPointerExit(PointerEventData&) override;
    void OnPointerDown(PointerEventData&) override;
    void OnPointerUp(PointerEventData&) override;
    void OnSelect() override;
    void OnDeselect() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    // Shows the current state on the target graphic and the scale; cheap when nothing changed.
    void UpdateVisual();

    bool _hovered = false, _pressed = false, _selected = false;

private:
    TAMARISK_REFLECT_FRIEND(Selectable);
    bool _interactable = true;
    Ref<Graphic> _targetGraphic;
    eSelectionState _shown = eSelectionState::Normal;
    bool _shownOnce = false;
    bool _scaledDown = false;
};

}  // namespace Engine::UI
