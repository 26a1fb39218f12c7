// The headless platform: an OpenGL context on Mesa's EGL surfaceless platform, drawing
// into an offscreen framebuffer of the chosen size. No display server is needed; tests
// and tools use it to render pictures.
#pragma once

#include "engine/platform/Platform.h"

#include <memory>

namespace Backends {

class HeadlessPlatform final : public Engine::Platform {
public:
    // Check Ok() after construction: false (with an error line) when EGL could not give a
    // context; the platform then has no surface and nothing is drawn.
    // A compatibility-profile context on request, for peers that still draw the fixed way.
    // samples: per pixel of the framebuffer (0: none; at most what the driver gives; a
    // compatibility context always has none).
    explicit HeadlessPlatform(Engine::Vector2Int size = {1280, 720}, bool compatibilityProfile = false, int samples = 4);
    ~HeadlessPlatform() override;

    bool Ok() const;
    std::string Name() const override { return "headless"; }
    bool HasSurface() const override { return Ok(); }
    std::string GraphicsApi() const override;
    std::uint64_t ContextGeneration() const override;
    void BeginFrame() override;
    void EndFrame() override;
    Engine::Vector2 DrawableSize() const override;
    // Samples per pixel of the framebuffer as made (0 without multisampling).
    int Samples() const;

    // Resizes the offscreen surface (as a window resize would, between frames).
    void SetDrawableSize(Engine::Vector2Int size);
    // Drops the context and makes a new one, as when a mobile system takes the GPU away:
    // every GPU object of the old context is gone.
    void LoseContext();

private:
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace Backends
