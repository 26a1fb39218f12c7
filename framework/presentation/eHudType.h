// The kinds of head-up display canvas, and how a world-space display turns to the camera.
#pragma once

#include <cstdint>

namespace Kvo {

enum class eHudType : std::int32_t {
    Overlay2D = 0,  // drawn in screen space at the target's screen point
    World3D = 1,    // a world-space panel above the target, turned to the camera
    Max = 2,
    None = 3,
};

enum class eHudBillboardType : std::int32_t {
    CameraLook = 0,  // face the camera fully
    RotationY = 1,   // turn about the vertical axis only
    Max = 2,         // inert: neither initialises nor places itself
};

}  // namespace Kvo
