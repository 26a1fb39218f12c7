// The grey-scale effect's fields (the renderer reads it off the camera's node).
#include "engine/render/GrayscaleEffect.h"

#include "engine/reflect/Reflect.h"

namespace Engine {

TAMARISK_REFLECT_CLASS(GrayscaleEffect, "Engine.GrayscaleEffect") {
    type.Base<Behaviour>().Field("Amount", &GrayscaleEffect::Amount);
}

}  // namespace Engine
