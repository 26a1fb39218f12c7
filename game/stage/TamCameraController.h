// The camera of a stage screen orbiting a target point: one finger (or the mouse held)
// turns it, two fingers (or the right button) move the target, the window's zoom slider
// (or the mouse wheel) sets the distance. It can follow only touches on one half of the
// display, which two-screen levels use, and goes back to its first pose on request.
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/ReflectFriend.h"
#include "game/flow/TamBaseObject.h"
#include "game/stage/eTouchRange.h"

namespace Engine {
class Camera;
class Node;
namespace UI {
class Slider;
}
}  // namespace Engine

namespace Kvo::Tamarisk {

class TamCameraController : public TamBaseObject {
public:
    struct NSetting {
        float MinZoomLimit = 0.5f;
        float MaxZoomLimit = 5.0f;
        float Distance = 4.0f;
        float ZoomSpeed = 0.2f;  // kept in the settings; the slider sets the distance
        float RotateXSpeed = 0.3f;
        float RotateYSpeed = 0.15f;
        float TargetXOffset = 0.3f;
        float TargetYOffset = 0.3f;
        float TargetZOffset = 0.0f;
        float MoveXSpeed = 2.0f;
        float MoveYSpeed = 2.0f;
        float MinXRotate = -90.0f;
        float MaxXRotate = 90.0f;
    };
    NSetting Setting;
    Engine::Ref<Engine::Node> SmoothTarget;
    Engine::Ref<Engine::Camera> SecnodCamera;
    eTouchRange TouchRange = eTouchRange::All;
    bool isMobile = false;

    // Distance the mouse wheel moves the zoom per notch, on a desktop.
    static constexpr float WheelZoomStep = 0.5f;

    Engine::Camera* ViewCamera() const;
    float XRotate() const { return _xRotate; }
    float YRotate() const { return _yRotate; }

    // Back to the pose of creation, at the current distance (the argument is not used).
    void ResetCamera(float distance = 0.0f);
    // The distance from the slider, and the camera placed there.
    void SliderMoveDelegate();
    void CheckIfMobile() { isMobile = true; }
    // The camera at the target + rotation (pitch, heading) applied to (0, 0, -Distance).
    void PlaceOnOrbit();
    // Puts the camera at a pitch and heading, the pitch kept within the limits, as a drag
    // would; for tools that look at a level from every pose a pupil can reach.
    void SetOrbit(float pitch, float heading);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void MoveCamera();
    void AttachSlider();

    Engine::Vector3 _initTargetPosition{0, 0, 0};
    Engine::Quaternion _initTargetRotation{1, 0, 0, 0};
    Engine::Vector3 _initPosition{0, 0, 0};
    Engine::Quaternion _initRotation{1, 0, 0, 0};
    float _initDistance = 0.0f;
    float _xRotate = 0.0f;
    float _yRotate = 0.0f;
    bool _updateClick = true;
    bool _updateCameraMovement = true;
    bool _mouseCapture = true;
    Engine::Ref<Engine::UI::Slider> _slider;
    int _sliderListener = 0;
    mutable Engine::Ref<Engine::Camera> _viewCamera;

    TAMARISK_REFLECT_FRIEND(TamCameraController);
};

}  // namespace Kvo::Tamarisk
