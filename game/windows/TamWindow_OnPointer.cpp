#include "game/windows/TamWindow_OnPointer.h"

#include "engine/core/Node.h"
#include "engine/reflect/Reflect.h"

namespace Kvo::Tamarisk {

void TamWindow_OnPointer::Awake() {
    for (const auto& child : GetNode()->Children())
        if (child->Name() == "NameKR") {
            _childSpeechUI = child.get();
            break;
        }
}

void TamWindow_OnPointer::OnPointerEnter(Engine::UI::PointerEventData&) {
    if (Engine::Node* label = _childSpeechUI.Get(); label && !label->ActiveSelf()) label->SetActive(true);
}

void TamWindow_OnPointer::OnPointerExit(Engine::UI::PointerEventData&) {
    if (Engine::Node* label = _childSpeechUI.Get()) label->SetActive(false);
}

TAMARISK_REFLECT_CLASS(TamWindow_OnPointer, "Kvo.Tamarisk.TamWindow_OnPointer") {
    type.Base<Engine::Behaviour>();
}

}  // namespace Kvo::Tamarisk
