// The drawing interface the renderer speaks and a graphics backend implements (the GL
// device in backends/gl): camera passes of sorted mesh draws, outlines, the grey-scale
// composite, the 2D lists, and reading the frame back. No graphics-API type appears here.
#pragma once

#include "engine/math/Math.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Image.h"

#include <functional>
#include <memory>
#include <span>
#include <string>

namespace Engine {

class Mesh;
class Material;
class Platform;

struct GpuDrawItem {
    const Mesh* mesh = nullptr;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    const Material* material = nullptr;
    Matrix4x4 model{1.0f};
};

struct GpuOutlineItem {
    const Mesh* mesh = nullptr;
    Matrix4x4 model{1.0f};
    Color innerColor;
    float innerWidth = 0;  // pixels
    Color outerColor;
    float outerWidth = 0;  // pixels beyond the inner stroke
};

enum class GpuClear { ColorAndDepth, DepthOnly, Nothing };

struct GpuCameraPass {
    // Bottom-left corner and size in pixels of the target.
    RectInt viewport;
    GpuClear clear = GpuClear::ColorAndDepth;
    Color clearColor = Color::Black();
    Matrix4x4 view{1.0f};
    Matrix4x4 projection{1.0f};
    Vector3 cameraPosition{0, 0, 0};
    // 0: as drawn; 1: fully grey (drawn offscreen first, then composited).
    float grayscale = 0;
    // Direction the light travels, unit length. Colours are as authored (sRGB, like every
    // colour of a scene); the device lights in linear light and brings the result back.
    Vector3 lightDirection{0, -1, 0};
    Color lightColor = Color::White();
    float lightIntensity = 1.0f;
    Color skyAmbient{0.5f, 0.5f, 0.5f, 1};
    Color groundAmbient{0.3f, 0.3f, 0.3f, 1};
    // Distance fog (Camera::Fog): towards fogColor from fogStart (a fraction of farPlane,
    // along cameraForward) to all fog at farPlane.
    bool fog = false;
    Color fogColor = Color::White();
    float fogStart = 0.6f;
    float farPlane = 1000.0f;
    Vector3 cameraForward{0, 0, 1};
};

// Work of the last frame, as the device counted it.
struct GpuStats {
    int drawCalls = 0;
    // Changes of program, vertex array, texture, blend, depth and stencil state actually
    // sent (redundant ones are skipped before they are counted).
    int stateChanges = 0;
    int triangles = 0;
    int uploads = 0;
};

class GpuDevice {
public:
    virtual ~GpuDevice() = default;

    // "gl 4.5 (Core Profile) Mesa ...", for log lines.
    virtual std::string Description() const = 0;

    // Starts a frame on the platform's surface of this size in pixels.
    virtual void BeginFrame(Vector2Int size) = 0;
    virtual void BeginCamera(const GpuCameraPass& pass) = 0;
    // Draws in the given order (the renderer sorts and groups by material).
    virtual void DrawMeshes(std::span<const GpuDrawItem> items) = 0;
    virtual void DrawOutlines(std::span<const GpuOutlineItem> items) = 0;
    virtual void EndCamera() = 0;
    // Interface triangles in screen pixels; colours and textures are straight alpha.
    virtual void Draw2D(const DrawList2D& list) = 0;
    virtual void EndFrame() = 0;

    // Waits until the GPU (the rasteriser) has finished everything sent.
    virtual void Finish() = 0;
    // The surface's pixels as drawn so far this frame, rows from the top; empty when the
    // surface cannot be read.
    virtual Image ReadPixels() = 0;
    virtual GpuStats Stats() const = 0;

    // The context is gone: forget every GPU object without touching the API.
    virtual void Abandon() = 0;

    // Graphics backends register a maker for the APIs they serve ("gl").
    using Factory = std::function<std::unique_ptr<GpuDevice>(Platform&)>;
    static void RegisterFactory(std::string api, Factory factory);
    // A device for the platform's graphics API, or nullptr when none is registered or the
    // platform has none.
    static std::unique_ptr<GpuDevice> Create(Platform& platform);
};

}  // namespace Engine
