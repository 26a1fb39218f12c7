// Enabled listeners in order of activation; Refs, since a world may go with them listed.
#include "engine/audio/AudioListener.h"

#include "engine/reflect/Reflect.h"

#include <algorithm>

namespace Engine {

std::vector<Ref<AudioListener>> AudioListener::s_enabled;

AudioListener* AudioListener::Active() {
    for (const auto& ref : s_enabled)
        if (AudioListener* listener = ref.Get()) return listener;
    return nullptr;
}

void AudioListener::OnEnable() {
    std::erase_if(s_enabled, [this](const Ref<AudioListener>& r) { return !r || r.Get() == this; });
    s_enabled.emplace_back(this);
}

void AudioListener::OnDisable() {
    std::erase_if(s_enabled, [this](const Ref<AudioListener>& r) { return !r || r.Get() == this; });
}

TAMARISK_REFLECT_CLASS(AudioListener, "Engine.AudioListener") { type.Base<Behaviour>(); }

}  // namespace Engine
