#include "engine/ui/CanvasGroup.h"

#include "engine/core/Node.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

void CanvasGroup::Changed() {
    if (auto* rt = GetComponent<RectTransform>()) rt->MarkDirty();
}

void CanvasGroup::SetAlpha(float alpha) {
    if (alpha == _alpha) return;
    _alpha = alpha;
    Changed();
}

void CanvasGroup::SetInteractable(bool on) {
    _interactable = on;
    Changed();
}

void CanvasGroup::SetBlocksRaycasts(bool on) {
    _blocksRaycasts = on;
    Changed();
}

void CanvasGroup::OnEnable() { Changed(); }
void CanvasGroup::OnDisable() { Changed(); }

TAMARISK_REFLECT_CLASS(CanvasGroup, "Engine.UI.CanvasGroup") {
    using T = CanvasGroup;
    type.Base<Behaviour>()
        .Field("alpha", &T::_alpha)
        .Field("interactable", &T::_interactable)
        .Field("blocksRaycasts", &T::_blocksRaycasts);
}

}  // namespace Engine::UI
