// Camera projection and the point conversions, written out directly from the view
// extents so that round trips stay exact; ProjectionMatrix describes the same mapping.
#include "engine/render/Camera.h"

#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/reflect/Reflect.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

std::vector<Ref<Camera>> Camera::s_enabled;

Camera* Camera::Main() {
    for (const auto& ref : s_enabled)
        if (Camera* camera = ref.Get(); camera && camera->GetNode()->CompareTag(MainCameraTag)) return camera;
    return nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> cameras;
    for (const auto& ref : s_enabled)
        if (Camera* camera = ref.Get()) cameras.push_back(camera);
    return cameras;
}

void Camera::OnEnable() {
    std::erase_if(s_enabled, [this](const Ref<Camera>& r) { return !r || r.Get() == this; });
    s_enabled.emplace_back(this);
}

void Camera::OnDisable() {
    std::erase_if(s_enabled, [this](const Ref<Camera>& r) { return !r || r.Get() == this; });
}

Vector4 Camera::PixelRect() const {
    const float w = static_cast<float>(TargetSize.x);
    const float h = static_cast<float>(TargetSize.y);
    return {Rect.x * w, Rect.y * h, Rect.width * w, Rect.height * h};
}

float Camera::Aspect() const {
    const Vector4 r = PixelRect();
    return r.z > 0.0f && r.w > 0.0f ? r.z / r.w : 1.0f;
}

bool Camera::Sees(int layer) const {
    return layer >= 0 && layer < Layers::Count && (CullingMask & (1u << layer)) != 0;
}

Vector2 Camera::HalfExtents() const {
    const float halfHeight =
        Orthographic ? OrthographicSize : std::tan(FieldOfView * 0.5f * Math::Deg2Rad);
    return {halfHeight * Aspect(), halfHeight};
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Node* node = GetNode();
    return Math::Inverse(Math::TRS(node->Position(), node->Rotation(), Math::One()));
}

Matrix4x4 Camera::ProjectionMatrix() const {
    if (Orthographic) {
        const Vector2 half = HalfExtents();
        return glm::orthoLH_NO(-half.x, half.x, -half.y, half.y, NearClipPlane, FarClipPlane);
    }
    return glm::perspectiveLH_NO(FieldOfView * Math::Deg2Rad, Aspect(), NearClipPlane, FarClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Node* node = GetNode();
    const Vector3 view = Math::Inverse(node->Rotation()) * (world - node->Position());
    const Vector2 half = HalfExtents();
    // A point in the camera plane has no perspective projection; it lands at infinity
    // rather than dividing by zero.
    const float depth = Orthographic ? 1.0f : (view.z != 0.0f ? view.z : Math::Epsilon);
    const float ndcX = view.x / (depth * half.x);
    const float ndcY = view.y / (depth * half.y);
    return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, view.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Node* node = GetNode();
    const Vector2 half = HalfExtents();
    const float scale = Orthographic ? 1.0f : viewport.z;
    const Vector3 view{(viewport.x * 2.0f - 1.0f) * half.x * scale, (viewport.y * 2.0f - 1.0f) * half.y * scale,
                       viewport.z};
    return node->Position() + node->Rotation() * view;
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    const Vector4 r = PixelRect();
    return {r.x + viewport.x * r.z, r.y + viewport.y * r.w, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    const Vector4 r = PixelRect();
    const float w = r.z > 0.0f ? r.z : 1.0f;
    const float h = r.w > 0.0f ? r.w : 1.0f;
    return {(screen.x - r.x) / w, (screen.y - r.y) / h, screen.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const Vector3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, NearClipPlane});
    if (Orthographic) return {onNear, GetNode()->Forward()};
    return {onNear, Math::Normalize(onNear - GetNode()->Position())};
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

TAMARISK_REFLECT_CLASS(ViewportRect, "Engine.ViewportRect") {
    using T = ViewportRect;
    type.Field("x", &T::x).Field("y", &T::y).Field("width", &T::width).Field("height", &T::height);
}

TAMARISK_REFLECT_ENUM(eCameraClearFlags, "Engine.eCameraClearFlags", SolidColor, DepthOnly, Nothing, Max);

TAMARISK_REFLECT_CLASS(Camera, "Engine.Camera") {
    using T = Camera;
    type.Base<Behaviour>()
        .Field("FieldOfView", &T::FieldOfView)
        .Field("NearClipPlane", &T::NearClipPlane)
        .Field("FarClipPlane", &T::FarClipPlane)
        .Field("OrthographicSize", &T::OrthographicSize)
        .Field("Orthographic", &T::Orthographic)
        .Field("Depth", &T::Depth)
        .Field("CullingMask", &T::CullingMask)
        .Field("Rect", &T::Rect)
        .Field("ClearFlags", &T::ClearFlags)
        .Field("BackgroundColor", &T::BackgroundColor)
        .Field("Fog", &T::Fog)
        .Field("FogColor", &T::FogColor)
        .Field("FogStart", &T::FogStart)
        .Field("TargetSize", &T::TargetSize);
}

}  // namespace Engine
