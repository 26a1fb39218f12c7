// A camera: how the scene is projected onto its part of a render target, and the
// conversions between world, viewport and screen points that picking relies on.
// View space follows the engine's convention: +Z forward, +Y up, +X right. Screen
// points are pixels from the bottom-left corner of the target; their z is the distance
// in front of the camera along its forward axis, in world units.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/math/Ray.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine {

// The part of the render target a camera draws to, as fractions of its size.
struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
    bool operator==(const ViewportRect&) const = default;
};

// What a camera clears before it draws.
enum class eCameraClearFlags { SolidColor, DepthOnly, Nothing, Max };

class Camera : public Behaviour {
public:
    static constexpr std::string_view MainCameraTag = "MainCamera";

    // Vertical field of view in degrees (perspective cameras).
    float FieldOfView = 60.0f;
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000.0f;
    // Half the vertical extent of the view in world units (orthographic cameras).
    float OrthographicSize = 5.0f;
    bool Orthographic = false;
    // Cameras draw in ascending depth; the highest depth ends up on top.
    float Depth = 0.0f;
    // Bit n set: nodes on layer n are drawn.
    std::uint32_t CullingMask = 0xFFFFFFFFu;
    ViewportRect Rect;
    eCameraClearFlags ClearFlags = eCameraClearFlags::SolidColor;
    Color BackgroundColor{0.561f, 0.816f, 0.941f, 1.0f};  // sky #8FD0F0
    // Distance fog: lit and unlit surfaces blend towards FogColor from FogStart (a fraction
    // of the far clip distance, measured along the view) to all fog at the far plane, so
    // that distant props read lighter and paler. Off unless set.
    bool Fog = false;
    Color FogColor{0.561f, 0.816f, 0.941f, 1.0f};  // sky #8FD0F0
    float FogStart = 0.6f;
    // Pixel size of the render target; the renderer keeps it in step with the window.
    Vector2Int TargetSize{1280, 720};

    // The first enabled camera tagged "MainCamera" in order of activation, or nullptr.
    static Camera* Main();
    // Every enabled camera, in order of activation.
    static std::vector<Camera*> AllCameras();

    // The viewport in pixels: x, y of its bottom-left corner, then width and height.
    Vector4 PixelRect() const;
    // Width over height of the viewport; 1 for a viewport without area.
    float Aspect() const;
    bool Sees(int layer) const;

    // World to view space (no scale): the camera at the origin looking along +Z.
    Matrix4x4 WorldToCameraMatrix() const;
    // View space to clip space; normalised device coordinates run from -1 to 1 on all
    // three axes, near plane at z = -1.
    Matrix4x4 ProjectionMatrix() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;

    // A ray from the near plane through the point (z is ignored): away from the camera
    // position for a perspective camera, along the forward axis for an orthographic one.
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Half extents of the view at distance 1 (perspective) or in world units (orthographic).
    Vector2 HalfExtents() const;

    // Enabled cameras in order of activation; Refs, since a world may go away with its
    // cameras still listed.
    static std::vector<Ref<Camera>> s_enabled;
};

}  // namespace Engine
