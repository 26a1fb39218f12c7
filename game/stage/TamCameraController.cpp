#include "game/stage/TamCameraController.h"

#include "engine/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "framework/presentation/KInputSystem.h"
#include "framework/util/KUtilInterface.h"
#include "game/flow/ITamMainGameWindow.h"

#include <algorithm>

namespace Kvo::Tamarisk {

namespace {

// Euler angles read back from a rotation come in 0..360; the pitch limits are about 0.
float Signed(float degrees) {
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180.0f) degrees -= 360.0f;
    if (degrees <= -180.0f) degrees += 360.0f;
    return degrees;
}

float ScreenWidth() {
    Engine::Engine* engine = Engine::Engine::Current();
    return engine ? static_cast<float>(engine->GetPlatform().DrawableSize().x) : 0.0f;
}

// Fingers on the screen; on a desktop the held left button stands for one, the right or
// middle one for two.
int TouchesDown() {
    const int touches = Engine::Input::TouchCount();
    if (touches > 0) return touches;
    if (Engine::Input::GetMouseButton(1) || Engine::Input::GetMouseButton(2)) return 2;
    return Engine::Input::GetMouseButton(0) ? 1 : 0;
}

}  // namespace

Engine::Camera* TamCameraController::ViewCamera() const {
    if (!_viewCamera) _viewCamera = GetNode()->GetComponent<Engine::Camera>();
    return _viewCamera.Get();
}

void TamCameraController::Awake() {
    isMobile = true;
    _viewCamera = GetNode()->GetComponent<Engine::Camera>();
    if (!SmoothTarget) {
        Engine::Node* parent = GetNode()->Parent();
        Engine::Node* target = Engine::Node::Create("CameraTarget", parent);
        const float parentX = parent ? parent->Position().x : 0.0f;
        target->SetPosition({parentX + Setting.TargetXOffset, Setting.TargetYOffset, Setting.TargetZOffset});
        SmoothTarget = target;
    }
    const Engine::Vector3 angles = GetNode()->EulerAngles();
    _xRotate = Signed(angles.x);
    _yRotate = Signed(angles.y);
    _initTargetPosition = SmoothTarget->Position();
    _initTargetRotation = SmoothTarget->Rotation();
    _initPosition = GetNode()->Position();
    _initRotation = GetNode()->Rotation();
    ResetCamera(Setting.Distance);
    AttachSlider();
}

void TamCameraController::AttachSlider() {
    const ITamMainGameWindow* window = ITamMainGameWindow::Instance();
    Engine::UI::Slider* slider = window ? window->ZoomSliderControl() : nullptr;
    if (!slider) return;
    _slider = slider;
    slider->GetNode()->SetActive(true);
    // The new range clamps the value the last level left and says so to the window, whose
    // zoom handler sets that as this camera's distance: the level would start at the old
    // level's zoom. The level's own distance is put back, on the slider and on the camera.
    const float distance = Setting.Distance;
    slider->SetRange(Setting.MinZoomLimit, Setting.MaxZoomLimit);
    Setting.Distance = distance;
    slider->SetValue(distance, true);
    SliderMoveDelegate();
    const Engine::Ref<TamCameraController> self(this);
    _sliderListener = slider->onValueChanged.AddListener([self](float) {
        if (TamCameraController* controller = self.Get()) controller->SliderMoveDelegate();
    });
}

void TamCameraController::OnDestroy() {
    // The slider belongs to the window, which outlives every level.
    if (Engine::UI::Slider* slider = _slider.Get(); slider && _sliderListener) slider->onValueChanged.RemoveListener(_sliderListener);
    TamBaseObject::OnDestroy();
}

void TamCameraController::Update() {
    const bool overUI = KInputSystem::IsPointerOverUI();
    // A release over the scene opens the gates again, and so does a pointer resting over the
    // scene with nothing pressed: a press on the guide popup, released while the popup still
    // shows, must not cost the pupil the first swipe after it.
    const bool resting = !Engine::Input::GetMouseButton(0) && !Engine::Input::GetMouseButtonDown(0);
    if (!overUI && (Engine::Input::GetMouseButtonUp(0) || resting)) _updateClick = _updateCameraMovement = true;
    if (!_updateClick) return;
    if (overUI && Engine::Input::GetMouseButtonDown(0)) _updateClick = _updateCameraMovement = false;
    if (!_updateCameraMovement) return;
    MoveCamera();
    if (Engine::Input::GetKeyDown(Engine::KeyCode::Space)) ResetCamera(Setting.Distance);
}

void TamCameraController::MoveCamera() {
    if (KUtil::IsPointerOverUI()) return;
    const Engine::Vector3 movement = KInputSystem::MouseMovement();
    const float px = KInputSystem::MousePosition().x;
    const float half = ScreenWidth() * 0.5f;
    if (TouchRange == eTouchRange::Left && px > half) return;
    if (TouchRange == eTouchRange::Right && px < half) return;
    // A desktop's wheel zooms through the slider, so the slider shows the distance too.
    if (const float wheel = KInputSystem::MouseScroll(); wheel != 0.0f && _slider)
        _slider->SetValue(_slider->Value() - wheel * WheelZoomStep);
    const int touches = TouchesDown();
    if (touches == 1) {
        _yRotate += movement.x * Setting.RotateYSpeed;
        _xRotate = std::clamp(_xRotate - movement.y * Setting.RotateXSpeed, Setting.MinXRotate, Setting.MaxXRotate);
    } else if (touches == 2 && SmoothTarget) {
        const float dt = Engine::Time::DeltaTime();
        Engine::Node* target = SmoothTarget.Get();
        target->SetPosition(target->Position() - (GetNode()->Right() * (movement.x * Setting.MoveXSpeed * dt) +
                                                  GetNode()->Up() * (movement.y * Setting.MoveYSpeed * dt)));
    }
    PlaceOnOrbit();
    if (Engine::Camera* second = SecnodCamera.Get()) second->GetNode()->SetRotation(GetNode()->Rotation());
}

void TamCameraController::PlaceOnOrbit() {
    const Engine::Quaternion rotation = Engine::Math::Euler(_xRotate, _yRotate, 0.0f);
    const Engine::Vector3 target = SmoothTarget ? SmoothTarget->Position() : Engine::Vector3(0, 0, 0);
    GetNode()->SetPositionAndRotation(target + rotation * Engine::Vector3(0, 0, -Setting.Distance), rotation);
}

void TamCameraController::SetOrbit(float pitch, float heading) {
    _xRotate = std::clamp(pitch, Setting.MinXRotate, Setting.MaxXRotate);
    _yRotate = heading;
    PlaceOnOrbit();
}

void TamCameraController::ResetCamera(float /*distance*/) {
    if (Engine::Node* target = SmoothTarget.Get()) {
        target->SetPosition(_initTargetPosition);
        target->SetRotation(_initTargetRotation);
    }
    GetNode()->SetRotation(_initRotation);
    GetNode()->SetPosition(_initTargetPosition + _initRotation * Engine::Vector3(0, 0, -Setting.Distance));
    const Engine::Vector3 angles = GetNode()->EulerAngles();
    _xRotate = Signed(angles.x);
    _yRotate = Signed(angles.y);
}

void TamCameraController::SliderMoveDelegate() {
    if (Engine::UI::Slider* slider = _slider.Get()) Setting.Distance = slider->Value();
    PlaceOnOrbit();
}

TAMARISK_REFLECT_ENUM(eTouchRange, "Kvo.Tamarisk.eTouchRange", All, Left, Right, Max);

TAMARISK_REFLECT_CLASS(TamCameraController::NSetting, "Kvo.Tamarisk.TamCameraController+NSetting") {
    using T = TamCameraController::NSetting;
    type.Field("MinZoomLimit", &T::MinZoomLimit)
        .Field("MaxZoomLimit", &T::MaxZoomLimit)
        .Field("Distance", &T::Distance)
        .Field("ZoomSpeed", &T::ZoomSpeed)
        .Field("RotateXSpeed", &T::RotateXSpeed)
        .Field("RotateYSpeed", &T::RotateYSpeed)
        .Field("TargetXOffset", &T::TargetXOffset)
        .Field("TargetYOffset", &T::TargetYOffset)
        .Field("TargetZOffset", &T::TargetZOffset)
        .Field("MoveXSpeed", &T::MoveXSpeed)
        .Field("MoveYSpeed", &T::MoveYSpeed)
        .Field("MinXRotate", &T::MinXRotate)
        .Field("MaxXRotate", &T::MaxXRotate);
}

TAMARISK_REFLECT_CLASS(TamCameraController, "Kvo.Tamarisk.TamCameraController") {
    using T = TamCameraController;
    type.Base<TamBaseObject>()
        .Field("Setting", &T::Setting)
        .Field("SmoothTarget", &T::SmoothTarget)
        .Field("SecnodCamera", &T::SecnodCamera)
        .Field("TouchRange", &T::TouchRange)
        .Method("ResetCamera", &T::ResetCamera, {"distance"})
        .Method("SliderMoveDelegate", &T::SliderMoveDelegate)
        .Method("CheckIfMobile", &T::CheckIfMobile);
}

}  // namespace Kvo::Tamarisk
