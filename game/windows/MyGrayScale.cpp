#include "game/windows/MyGrayScale.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/GrayscaleEffect.h"
#include "framework/presentation/KHudAppearMotion.h"

#include <algorithm>

namespace Kvo::Tamarisk {

void MyGrayScale::Awake() {
    Engine::GrayscaleEffect* effect = GetNode()->GetComponent<Engine::GrayscaleEffect>();
    if (!effect) effect = GetNode()->AddComponent<Engine::GrayscaleEffect>();
    Apply();
}

void MyGrayScale::SetGrey(bool grey) { _target = grey ? 1.0f : 0.0f; }

void MyGrayScale::Update() {
    if (_amount == _target) return;
    const float ramp = KHudAppearMotion::ReducedMotion() ? ReducedRampSeconds : RampSeconds;
    const float step = Engine::Time::DeltaTime() / ramp;
    _amount = _target > _amount ? std::min(_target, _amount + step) : std::max(_target, _amount - step);
    Apply();
}

// The effect is switched off at full colour, so an ungreyed camera costs nothing.
void MyGrayScale::Apply() {
    if (auto* effect = GetNode()->GetComponent<Engine::GrayscaleEffect>()) {
        effect->Amount = _amount;
        effect->SetEnabled(_amount > 0.0f);
    }
}

TAMARISK_REFLECT_CLASS(MyGrayScale, "Kvo.Tamarisk.MyGrayScale") {
    using T = MyGrayScale;
    type.Base<Engine::Behaviour>().Method("SetGrey", &T::SetGrey, {"grey"});
}

}  // namespace Kvo::Tamarisk
