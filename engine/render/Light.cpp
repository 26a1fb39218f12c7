// The scene's light: its fields and the list the renderer takes the first of.
#include "engine/render/Light.h"

#include "engine/reflect/Reflect.h"

namespace Engine {

std::vector<Ref<Light>> Light::s_enabled;

Light* Light::Main() {
    for (const auto& ref : s_enabled)
        if (Light* l = ref.Get()) return l;
    return nullptr;
}

void Light::OnEnable() {
    std::erase_if(s_enabled, [this](const Ref<Light>& r) { return !r || r.Get() == this; });
    s_enabled.emplace_back(this);
}

void Light::OnDisable() {
    std::erase_if(s_enabled, [this](const Ref<Light>& r) { return !r || r.Get() == this; });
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
