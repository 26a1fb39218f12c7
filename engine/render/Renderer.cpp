// The frame: cameras in depth order, each with culled and sorted draws, outlines and
// the grey-scale composite; then the 2D lists; then the screenshot, if one was asked for.
#include "engine/render/Renderer.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/GrayscaleEffect.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/resources/Mesh.h"

#include <algorithm>
#include <array>

namespace Engine {

namespace {

// The six planes of the view volume from the clip matrix, pointing inwards.
std::array<Vector4, 6> FrustumPlanes(const Matrix4x4& m) {
    const Matrix4x4 t = glm::transpose(m);
    std::array<Vector4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (auto& plane : p) plane /= glm::length(Vector3(plane));
    return p;
}

// False when the box, placed by the matrix, lies wholly outside a plane.
bool BoxInside(const std::array<Vector4, 6>& planes, const Bounds& local, const Matrix4x4& model) {
    const Vector3 c = Vector3(model * Vector4(local.Center(), 1.0f));
    const Vector3 e = local.Size() * 0.5f;
    // The world box around the placed box.
    const glm::mat3 a(model);
    const Vector3 extent = glm::abs(a[0]) * e.x + glm::abs(a[1]) * e.y + glm::abs(a[2]) * e.z;
    for (const Vector4& p : planes) {
        const Vector3 n(p);
        const float r = glm::dot(extent, glm::abs(n));
        if (glm::dot(n, c) + p.w + r < 0) return false;
    }
    return true;
}

std::uint64_t Hash(const void* p) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)); }

}  // namespace

Renderer::Renderer(Platform& platform) : _platform(platform) {}

Renderer::~Renderer() {
    _device.reset();
}

void Renderer::UseDevice(std::unique_ptr<GpuDevice> device) {
    _device = std::move(device);
    _generation = _platform.ContextGeneration();
    _deviceFailed = false;
}

void Renderer::Submit(const DrawList2D& list) { _lists.push_back(&list); }

void Renderer::EnsureDevice() {
    const std::uint64_t generation = _platform.ContextGeneration();
    if (_device && generation != _generation) {
        Log::Warning("[Renderer] the drawing context was lost; uploading everything again");
        _device->Abandon();
        _device.reset();
        _deviceFailed = false;
    }
    _generation = generation;
    if (_device || _deviceFailed || _platform.GraphicsApi().empty()) return;
    _device = GpuDevice::Create(_platform);
    if (!_device) {
        _deviceFailed = true;
        Log::Error("[Renderer] no graphics device for '" + _platform.GraphicsApi() + "' on the " + _platform.Name() + " platform; nothing is drawn");
        return;
    }
    Log::Info("[Renderer] " + _device->Description());
}

void Renderer::Render() {
    _stats = {};
    EnsureDevice();
    const Vector2 drawable = _platform.DrawableSize();
    const Vector2Int size{static_cast<int>(drawable.x), static_cast<int>(drawable.y)};
    if (!_device || size.x <= 0 || size.y <= 0 || !_platform.IsVisible()) {
        _lists.clear();
        return;
    }
    _device->BeginFrame(size);

    _enabled = MeshRenderer::AllEnabled();
    _batches.Update(_enabled);
    _stats.batchedRenderers = _batches.BatchedRenderers();

    std::vector<Camera*> cameras = Camera::AllCameras();
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->Depth < b->Depth; });
    for (Camera* camera : cameras) RenderCamera(*camera, size);

    std::stable_sort(_lists.begin(), _lists.end(),
                     [](const DrawList2D* a, const DrawList2D* b) { return a->sortingOrder < b->sortingOrder; });
    for (const DrawList2D* list : _lists) {
        if (list->commands.empty()) continue;
        _device->Draw2D(*list);
        ++_stats.drawLists;
    }
    _lists.clear();

    if (_screenshot) {
        SaveScreenshot(*_screenshot);
        _screenshot.reset();
    }
    _device->EndFrame();
    _stats.gpu = _device->Stats();
}

void Renderer::RenderCamera(Camera& camera, Vector2Int size) {
    camera.TargetSize = size;
    const Vector4 rect = camera.PixelRect();
    GpuCameraPass pass;
    pass.viewport = {static_cast<int>(rect.x), static_cast<int>(rect.y), static_cast<int>(rect.z), static_cast<int>(rect.w)};
    if (pass.viewport.Empty()) return;
    ++_stats.cameras;
    pass.clear = camera.ClearFlags == eCameraClearFlags::SolidColor ? GpuClear::ColorAndDepth
                 : camera.ClearFlags == eCameraClearFlags::DepthOnly ? GpuClear::DepthOnly
                                                                     : GpuClear::Nothing;
    pass.clearColor = camera.BackgroundColor;
    pass.view = camera.WorldToCameraMatrix();
    pass.projection = camera.ProjectionMatrix();
    pass.cameraPosition = camera.GetNode()->Position();
    if (const auto* grey = camera.GetNode()->GetComponent<GrayscaleEffect>(); grey && grey->IsActiveAndEnabled())
        pass.grayscale = Math::Clamp01(grey->Amount);
    if (const Light* light = Light::Main()) {
        pass.lightDirection = glm::normalize(light->GetNode()->Forward());
        pass.lightColor = light->LightColor;
        pass.lightIntensity = light->Intensity;
        pass.skyAmbient = light->SkyAmbient;
        pass.groundAmbient = light->GroundAmbient;
    } else {
        // Without a light the scene is still readable: light from above, front left.
        pass.lightDirection = glm::normalize(Vector3(0.4f, -0.8f, 0.45f));
        // (a Light's own defaults)
        pass.lightColor = {1.0f, 0.96f, 0.88f, 1.0f};
        pass.lightIntensity = 0.75f;
        pass.skyAmbient = {0.56f, 0.64f, 0.74f, 1.0f};
        pass.groundAmbient = {0.42f, 0.38f, 0.36f, 1.0f};
    }
    pass.fog = camera.Fog;
    pass.fogColor = camera.FogColor;
    pass.fogStart = Math::Clamp01(camera.FogStart);
    pass.farPlane = camera.FarClipPlane;
    pass.cameraForward = camera.GetNode()->Forward();

    const Matrix4x4 viewProjection = pass.projection * pass.view;
    const auto planes = FrustumPlanes(viewProjection);
    const Vector3 forward = camera.GetNode()->Forward();

    _opaque.clear();
    _blended.clear();
    _keys.clear();
    std::vector<SortKey> blendedKeys;
    // The static batches: whole chunks of merged renderers, in world space.
    for (const StaticBatcher::Batch& batch : _batches.Batches()) {
        if (!camera.Sees(batch.layer)) continue;
        const Mesh* mesh = batch.mesh;
        if (!BoxInside(planes, mesh->GetBounds(), Matrix4x4(1.0f))) continue;
        ++_stats.staticBatches;
        GpuDrawItem item;
        item.mesh = mesh;
        item.indexCount = static_cast<std::uint32_t>(mesh->indices.size());
        item.material = batch.material;
        const float depth = glm::dot(mesh->GetBounds().Center() - pass.cameraPosition, forward);
        const std::uint64_t group = (static_cast<std::uint64_t>(item.material->Shader) << 60) ^
                                    (Hash(item.material) * 0x9E3779B97F4A7C15ull >> 4) ^ mesh->GpuId();
        _keys.push_back({group, depth, static_cast<std::uint32_t>(_opaque.size())});
        _opaque.push_back(item);
    }
    for (MeshRenderer* r : _enabled) {
        const Node* node = r->GetNode();
        if (!camera.Sees(node->Layer()) || _batches.IsBatched(r)) continue;
        const Mesh* mesh = r->GetMesh();
        if (!mesh || mesh->positions.empty() || mesh->indices.empty()) continue;
        const Matrix4x4& model = node->LocalToWorldMatrix();
        if (!BoxInside(planes, mesh->GetBounds(), model)) {
            ++_stats.culledRenderers;
            continue;
        }
        ++_stats.visibleRenderers;
        const float depth = glm::dot(Vector3(model * Vector4(mesh->GetBounds().Center(), 1.0f)) - pass.cameraPosition, forward);
        const std::size_t subCount = mesh->subMeshes.empty() ? 1 : mesh->subMeshes.size();
        for (std::size_t s = 0; s < subCount; ++s) {
            GpuDrawItem item;
            item.mesh = mesh;
            if (mesh->subMeshes.empty()) {
                item.indexCount = static_cast<std::uint32_t>(mesh->indices.size());
            } else {
                item.firstIndex = mesh->subMeshes[s].firstIndex;
                item.indexCount = mesh->subMeshes[s].indexCount;
                if (item.firstIndex > mesh->indices.size() || item.indexCount > mesh->indices.size() - item.firstIndex) continue;
            }
            item.material = &r->MaterialFor(s, *mesh);
            item.model = model;
            if (item.material->AlphaBlended) {
                blendedKeys.push_back({0, depth, static_cast<std::uint32_t>(_blended.size())});
                _blended.push_back(item);
            } else {
                // Grouped by shader, then material, then mesh; front to back inside a group.
                const std::uint64_t group = (static_cast<std::uint64_t>(item.material->Shader) << 60) ^
                                            (Hash(item.material) * 0x9E3779B97F4A7C15ull >> 4) ^ mesh->GpuId();
                _keys.push_back({group, depth, static_cast<std::uint32_t>(_opaque.size())});
                _opaque.push_back(item);
            }
        }
    }
    std::sort(_keys.begin(), _keys.end(), [](const SortKey& a, const SortKey& b) {
        return a.group != b.group ? a.group < b.group : a.depth != b.depth ? a.depth < b.depth : a.index < b.index;
    });
    std::sort(blendedKeys.begin(), blendedKeys.end(), [](const SortKey& a, const SortKey& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.index < b.index;
    });
    std::vector<GpuDrawItem> ordered;
    ordered.reserve(_opaque.size() + _blended.size());
    for (const SortKey& k : _keys) ordered.push_back(_opaque[k.index]);
    for (const SortKey& k : blendedKeys) ordered.push_back(_blended[k.index]);

    _outlines.clear();
    for (Outline* outline : Outline::AllEnabled()) {
        for (MeshRenderer* r : outline->GetNode()->GetComponentsInChildren<MeshRenderer>()) {
            if (!r->IsActiveAndEnabled() || !camera.Sees(r->GetNode()->Layer())) continue;
            const Mesh* mesh = r->GetMesh();
            if (!mesh || mesh->indices.empty()) continue;
            GpuOutlineItem item;
            item.mesh = mesh;
            item.model = r->GetNode()->LocalToWorldMatrix();
            item.innerColor = outline->OutlineColor;
            item.innerWidth = std::max(outline->OutlineWidth, 0.0f);
            item.outerColor = outline->OuterColor;
            item.outerWidth = std::max(outline->OuterWidth, 0.0f);
            _outlines.push_back(item);
        }
    }
    _stats.outlines += static_cast<int>(_outlines.size());

    _device->BeginCamera(pass);
    _device->DrawMeshes(ordered);
    if (!_outlines.empty()) _device->DrawOutlines(_outlines);
    _device->EndCamera();
}

Image Renderer::ReadFrame() { return _device ? _device->ReadPixels() : Image{}; }

void Renderer::RequestScreenshot(std::filesystem::path file) { _screenshot = std::move(file); }

bool Renderer::SaveScreenshot(const std::filesystem::path& file) {
    Image image = ReadFrame();
    if (image.Empty()) {
        Log::Error("[Renderer] no frame to write to '" + file.string() + "': the platform has no surface");
        return false;
    }
    std::string error;
    if (!image.WritePng(file, &error)) {
        Log::Error("[Renderer] " + error);
        return false;
    }
    return true;
}

void Renderer::Finish() {
    if (_device) _device->Finish();
}

}  // namespace Engine
