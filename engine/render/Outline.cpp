// Outlines: their fields and the list the renderer reads.
#include "engine/render/Outline.h"

#include "engine/reflect/Reflect.h"

namespace Engine {

// Entries are weak in practice: a Ref can turn null while it is still listed, which is why
// AllEnabled tests each one and both hooks below sweep null entries out.
std::vector<Ref<Outline>> Outline::s_enabled;

std::vector<Outline*> Outline::AllEnabled() {
    std::vector<Outline*> list;
    for (const auto& ref : s_enabled)
        if (Outline* o = ref.Get()) list.push_back(o);
    return list;
}

void Outline::OnEnable() {
    // Taking this outline out before adding it keeps it listed once, at the end, even if enabling
    // runs twice.
    std::erase_if(s_enabled, [this](const Ref<Outline>& r) { return !r || r.Get() == this; });
    s_enabled.emplace_back(this);
}

void Outline::OnDisable() {
    std::erase_if(s_enabled, [this](const Ref<Outline>& r) { return !r || r.Get() == this; });
}

TAMARISK_REFLECT_CLASS(Outline, "Engine.Outline") {
    using T = Outline;
    type.Base<Behaviour>()
        .Field("OutlineColor", &T::OutlineColor)
        .Field("OutlineWidth", &T::OutlineWidth)
        .Field("OuterColor", &T::OuterColor)
        .Field("OuterWidth", &T::OuterWidth);
}

}  // namespace Engine
