// A full-screen grey-scale effect on the camera of its node: Amount 0 leaves the picture
// as it is, 1 makes it fully grey. Switch it with SetEnabled or ramp Amount.
#pragma once

#include "engine/core/Component.h"

namespace Engine {

class GrayscaleEffect : public Behaviour {
public:
    float Amount = 1.0f;
};

}  // namespace Engine
