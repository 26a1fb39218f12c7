// The ear of the scene: spatial sources are heard from the node of the first enabled
// listener, in order of activation. With none, the ear sits at the origin facing +Z.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace Engine {

class AudioListener : public Behaviour {
public:
    static AudioListener* Active();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static std::vector<Ref<AudioListener>> s_enabled;
};

}  // namespace Engine
