/*
 * Each frame turns the node about z by Speed times the frame time, so frame rate does not matter.
 */
#include "framework/core/KRotateUI.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"

namespace Kvo {

void KRotateUI::Update() { GetNode()->Rotate({0.0f, 0.0f, Speed * Engine::Time::DeltaTime()}, false); }

TAMARISK_REFLECT_CLASS(KRotateUI, "Kvo.KRotateUI") {
    type.Base<Engine::Behaviour>().Field("Speed", &KRotateUI::Speed);
}

}  // namespace Kvo
