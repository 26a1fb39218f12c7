#include "engine/ui/RectMask.h"

#include "engine/core/Node.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

void RectMask::OnEnable() {
    if (auto* rt = GetComponent<RectTransform>()) rt->MarkDirty();
}

void RectMask::OnDisable() {
    if (auto* rt = GetComponent<RectTransform>()) rt->MarkDirty();
}

TAMARISK_REFLECT_CLASS(RectMask, "Engine.UI.RectMask") { type.Base<Behaviour>(); }

}  // namespace Engine::UI
