#include "engine/ui/Toggle.h"

#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Graphic.h"

namespace Engine::UI {

void Toggle::SetIsOn(bool on, bool silently) {
    if (on == _isOn) return;
    _isOn = on;
    ShowCheckMark();
    if (!silently) onValueChanged.Invoke(_isOn);
}

void Toggle::SetCheckMark(Graphic* graphic) {
    _graphic = graphic;
    ShowCheckMark();
}

void Toggle::ShowCheckMark() {
    if (Graphic* g = _graphic.Get()) g->SetEnabled(_isOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowCheckMark();
}

void Toggle::OnPointerClick(PointerEventData& data) {
    if (data.button == 0 && IsActiveAndEnabled() && IsInteractable()) SetIsOn(!_isOn);
}

TAMARISK_REFLECT_CLASS(Toggle, "Engine.UI.Toggle") {
    using T = Toggle;
    type.Base<Selectable>()
        .Field("isOn", &T::_isOn)
        .Field("graphic", &T::_graphic)
        .Field("onValueChanged", &T::onValueChanged);
}

}  // namespace Engine::UI
