#include "engine/ui/Button.h"

#include "engine/reflect/Reflect.h"

namespace Engine::UI {

void Button::OnPointerClick(PointerEventData& data) {
    if (data.button == 0) Press();
}

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

TAMARISK_REFLECT_CLASS(Button, "Engine.UI.Button") {
    using T = Button;
    type.Base<Selectable>().Field("onClick", &T::onClick);
}

}  // namespace Engine::UI
