#include "ShowcaseComponents.h"

#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/GrayscaleEffect.h"

#include <cmath>

namespace Tamarisk::App {

using namespace Engine;

void ShowcaseOrbit::LateUpdate() {
    _time += Time::DeltaTime();
    const float period = Period > 0 ? Period : 1.0f;
    float yaw = CenterYaw;
    if (SwingDegrees >= 180) yaw += 360.0f * _time / period;
    else yaw += SwingDegrees * std::sin(_time / period * 2.0f * Math::PI);
    const float r = yaw * Math::Deg2Rad;
    // Yaw 0 stands in front of the target (at -Z) looking along +Z.
    GetNode()->SetPosition(Target + Vector3{-std::sin(r) * Distance, Height, -std::cos(r) * Distance});
    GetNode()->LookAt(Target);
}

void ShowcaseGrayToggle::Update() {
    if (Input::GetKeyDown(KeyCode::G)) _grey = !_grey;
    auto* effect = GetNode()->GetComponent<GrayscaleEffect>();
    if (!effect) {
        effect = GetNode()->AddComponent<GrayscaleEffect>();
        effect->Amount = 0;
    }
    const float step = RampSeconds > 0 ? Time::UnscaledDeltaTime() / RampSeconds : 1.0f;
    effect->Amount = Math::MoveTowards(effect->Amount, _grey ? 1.0f : 0.0f, step);
    // Off when fully in colour, so the camera draws straight to the screen.
    effect->SetEnabled(effect->Amount > 0);
}

void ShowcaseKeyToggle::Start() {
    if (Node* target = Target.Get()) target->SetActive(StartActive);
}

void ShowcaseKeyToggle::Update() {
    Node* target = Target.Get();
    if (!target || Key.size() != 1 || Key[0] < 'A' || Key[0] > 'Z') return;
    const auto key = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (Key[0] - 'A'));
    if (Input::GetKeyDown(key)) target->SetActive(!target->ActiveSelf());
}

TAMARISK_REFLECT_CLASS(ShowcaseOrbit, "Tamarisk.App.ShowcaseOrbit") {
    using T = ShowcaseOrbit;
    type.Base<Behaviour>()
        .Field("Target", &T::Target)
        .Field("Distance", &T::Distance)
        .Field("Height", &T::Height)
        .Field("CenterYaw", &T::CenterYaw)
        .Field("SwingDegrees", &T::SwingDegrees)
        .Field("Period", &T::Period);
}

TAMARISK_REFLECT_CLASS(ShowcaseGrayToggle, "Tamarisk.App.ShowcaseGrayToggle") {
    type.Base<Behaviour>().Field("RampSeconds", &ShowcaseGrayToggle::RampSeconds);
}

TAMARISK_REFLECT_CLASS(ShowcaseKeyToggle, "Tamarisk.App.ShowcaseKeyToggle") {
    using T = ShowcaseKeyToggle;
    type.Base<Behaviour>().Field("Target", &T::Target).Field("Key", &T::Key).Field("StartActive", &T::StartActive);
}

}  // namespace Tamarisk::App
