// Outline, grey-scale and light components: their fields and the lists the renderer reads.
#include "engine/render/Outline.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/GrayscaleEffect.h"
#include "engine/render/Light.h"

namespace Engine {

namespace {
template <class T>
void Enlist(std::vector<Ref<T>>& list, T* self) {
    std::erase_if(list, [self](const Ref<T>& r) { return !r || r.Get() == self; });
    list.emplace_back(self);
}
template <class T>
void Delist(std::vector<Ref<T>>& list, T* self) {
    std::erase_if(list, [self](const Ref<T>& r) { return !r || r.Get() == self; });
}
}  // namespace

std::vector<Ref<Outline>> Outline::s_enabled;
std::vector<Ref<Light>> Light::s_enabled;

std::vector<Outline*> Outline::AllEnabled() {
    std::vector<Outline*> list;
    for (const auto& ref : s_enabled)
        if (Outline* o = ref.Get()) list.push_back(o);
    return list;
}

void Outline::OnEnable() { Enlist(s_enabled, this); }
void Outline::OnDisable() { Delist(s_enabled, this); }

Light* Light::Main() {
    for (const auto& ref : s_enabled)
        if (Light* l = ref.Get()) return l;
    return nullptr;
}

void Light::OnEnable() { Enlist(s_enabled, this); }
void Light::OnDisable() { Delist(s_enabled, this); }

TAMARISK_REFLECT_CLASS(Outline, "Engine.Outline") {
    using T = Outline;
    type.Base<Behaviour>()
        .Field("OutlineColor", &T::OutlineColor)
        .Field("OutlineWidth", &T::OutlineWidth)
        .Field("OuterColor", &T::OuterColor)
        .Field("OuterWidth", &T::OuterWidth);
}

TAMARISK_REFLECT_CLASS(GrayscaleEffect, "Engine.GrayscaleEffect") {
    type.Base<Behaviour>().Field("Amount", &GrayscaleEffect::Amount);
}

TAMARISK_REFLECT_CLASS(Light, "Engine.Light") {
    using T = Light;
    type.Base<Behaviour>()
        .Field("LightColor", &T::LightColor)
        .Field("Intensity", &T::Intensity)
        .Field("SkyAmbient", &T::SkyAmbient)
        .Field("GroundAmbient", &T::GroundAmbient);
}

}  // namespace Engine
