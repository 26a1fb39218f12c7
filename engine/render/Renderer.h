// The renderer: each frame it draws every enabled camera in depth order (frustum-culled
// mesh renderers on the layers the camera sees; opaque ones grouped by material and front
// to back, blended ones back to front, static ones merged by StaticBatcher; then outlines
// and the grey-scale effect), then the
// interface's 2D lists in sorting order, through the platform's GPU device. With no
// surface (NullPlatform) it does nothing.
#pragma once

#include "engine/base/CurrentChain.h"
#include "engine/math/Math.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/GpuDevice.h"
#include "engine/render/Image.h"
#include "engine/render/StaticBatcher.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class Camera;
class MeshRenderer;
class Platform;

struct RenderStats {
    int cameras = 0;
    int visibleRenderers = 0;
    int culledRenderers = 0;
    int outlines = 0;
    int drawLists = 0;
    // Renderers drawn through static batches (not counted as visible ones), and the
    // batches drawn over every camera.
    int batchedRenderers = 0;
    int staticBatches = 0;
    GpuStats gpu;
};

class Renderer : public CurrentChain<Renderer> {
public:
    explicit Renderer(Platform& platform);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Current(): the engine's renderer, or nullptr.

    // Draws the frame (the engine calls this after the Render hooks, before presenting).
    void Render();

    // Hands over a 2D list for this frame only; it must live until Render has run.
    // Lists draw after the cameras, by sortingOrder (ties in order of submission).
    void Submit(const DrawList2D& list);

    // The frame last drawn, as RGBA rows from the top (empty with no surface).
    Image ReadFrame();
    // Writes the next drawn frame to a PNG (before it is presented).
    void RequestScreenshot(std::filesystem::path file);
    // Writes the frame last drawn to a PNG now; false (and an error line) when it cannot.
    bool SaveScreenshot(const std::filesystem::path& file);

    // Waits for the GPU to finish the frame (benchmarks time this apart).
    void Finish();

    const RenderStats& LastStats() const { return _stats; }
    GpuDevice* Device() { return _device.get(); }
    // Draws through this device from now on (tools and tests that make their own, on the
    // platform's current context).
    void UseDevice(std::unique_ptr<GpuDevice> device);
    bool HasDevice() const { return _device != nullptr; }
    // The merged meshes of static nodes (StaticBatcher::settings turns them off).
    StaticBatcher& StaticBatches() { return _batches; }

private:
    void EnsureDevice();
    void RenderCamera(Camera& camera, Vector2Int size);

    Platform& _platform;
    std::unique_ptr<GpuDevice> _device;
    std::uint64_t _generation = 0;
    bool _deviceFailed = false;
    std::vector<const DrawList2D*> _lists;
    std::optional<std::filesystem::path> _screenshot;
    RenderStats _stats;
    StaticBatcher _batches;
    // Scratch lists, kept between frames to spare allocations.
    std::vector<MeshRenderer*> _enabled;
    std::vector<GpuDrawItem> _opaque, _blended;
    std::vector<GpuOutlineItem> _outlines;
    struct SortKey {
        std::uint64_t group;
        float depth;
        std::uint32_t index;
    };
    std::vector<SortKey> _keys;
};

}  // namespace Engine
