#include "engine/ui/Selectable.h"

#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

void Selectable::SetInteractable(bool on) {
    _interactable = on;
    UpdateVisual();
}

bool Selectable::IsInteractable() const {
    if (!_interactable) return false;
    for (Node* n = GetNode(); n; n = n->Parent())
        if (auto* g = n->GetComponent<CanvasGroup>(); g && g->Enabled() && !g->Interactable()) return false;
    return true;
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    if (Graphic* old = _targetGraphic.Get()) old->SetTint(Color::White());
    _targetGraphic = graphic;
    _shownOnce = false;
    UpdateVisual();
}

eSelectionState Selectable::CurrentState() const {
    if (!IsInteractable()) return eSelectionState::Disabled;
    if (_pressed) return eSelectionState::Pressed;
    if (_hovered) return eSelectionState::Highlighted;
    if (_selected) return eSelectionState::Selected;
    return eSelectionState::Normal;
}

void Selectable::Awake() {
    if (!_targetGraphic) _targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    _shownOnce = false;
    UpdateVisual();
}

void Selectable::OnDisable() {
    _hovered = _pressed = _selected = false;
    if (Graphic* g = _targetGraphic.Get()) g->SetTint(Color::White());
    if (_scaledDown)
        if (auto* rt = GetComponent<RectTransform>()) rt->SetLocalScale(GetNode()->LocalScale() / pressedScale);
    _scaledDown = false;
}

// CanvasGroups above may change without telling; the state is compared once a frame.
void Selectable::LateUpdate() { UpdateVisual(); }

void Selectable::UpdateVisual() {
    const eSelectionState state = CurrentState();
    if (_shownOnce && state == _shown) return;
    _shown = state;
    _shownOnce = true;
    if (Graphic* g = _targetGraphic.Get()) {
        Color tint = Color::White();
        if (transition == eTransition::ColorTint) {
            switch (state) {
                case eSelectionState::Normal: tint = colors.normalColor; break;
                case eSelectionState::Highlighted: tint = colors.highlightedColor; break;
                case eSelectionState::Pressed: tint = colors.pressedColor; break;
                case eSelectionState::Selected: tint = colors.selectedColor; break;
                case eSelectionState::Disabled: tint = colors.disabledColor; break;
            }
            tint = tint * colors.colorMultiplier;
        }
        g->SetTint(tint);
    }
    const bool down = state == eSelectionState::Pressed && pressedScale > 0 && pressedScale != 1;
    if (down != _scaledDown)
        if (auto* rt = GetComponent<RectTransform>()) {
            const Vector3 s = GetNode()->LocalScale();
            rt->SetLocalScale(down ? s * pressedScale : s / pressedScale);
            _scaledDown = down;
        }
}

void Selectable::OnPointerEnter(PointerEventData&) { _hovered = true; UpdateVisual(); }
void Selectable::OnPointerExit(PointerEventData&) { _hovered = false; UpdateVisual(); }
void Selectable::OnPointerDown(PointerEventData& d) {
    if (d.button == 0 && IsInteractable()) _pressed = true;
    UpdateVisual();
}
void Selectable::OnPointerUp(PointerEventData&) { _pressed = false; UpdateVisual(); }
void Selectable::OnSelect() { _selected = true; UpdateVisual(); }
void Selectable::OnDeselect() { _selected = false; UpdateVisual(); }

TAMARISK_REFLECT_ENUM(eTransition, "Engine.UI.Selectable.Transition", None, ColorTint);
TAMARISK_REFLECT_ENUM(eSelectionState, "Engine.UI.Selectable.SelectionState", Normal, Highlighted, Pressed, Selected, Disabled);

TAMARISK_REFLECT_CLASS(ColorBlock, "Engine.UI.ColorBlock") {
    using T = ColorBlock;
    type.Field("normalColor", &T::normalColor)
        .Field("highlightedColor", &T::highlightedColor)
        .Field("pressedColor", &T::pressedColor)
        .Field("selectedColor", &T::selectedColor)
        .Field("disabledColor", &T::disabledColor)
        .Field("colorMultiplier", &T::colorMultiplier);
}

TAMARISK_REFLECT_CLASS(Selectable, "Engine.UI.Selectable") {
    using T = Selectable;
    type.Base<Behaviour>()
        .Field("interactable", &T::_interactable)
        .Field("targetGraphic", &T::_targetGraphic)
        .Field("transition", &T::transition)
        .Field("colors", &T::colors)
        .Field("pressedScale", &T::pressedScale)
        .Field("takesSelection", &T::takesSelection);
}

}  // namespace Engine::UI
