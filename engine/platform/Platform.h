// The platform seam: the window, its drawing surface, the operating system's events, the
// clock and presenting a frame. Engine calls BeginFrame at the start of every frame (events
// become engine input) and EndFrame at its end (the drawn frame is shown).
//
// Backends live in backends/ (an SDL2 window, an offscreen surface); NullPlatform is the
// default and has no surface at all, for tests and tools that need no pictures.
#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// A top-level window of the desktop, as the window search sees it.
struct DesktopWindow {
    std::uintptr_t handle = 0;  // the desktop's own id of the window; never 0
    std::string title;          // UTF-8
    int processId = 0;          // the process that owns it; 0 when the window does not say
    bool visible = false;       // shown (mapped) on the desktop
    // Desktop pixels, y running down: left, top, right, bottom.
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct PlatformSettings {
    std::string title = "Tamarisk";
    int width = 1280;   // window size in screen units (pixels of the surface when headless)
    int height = 720;
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;
    // Samples per pixel for smooth edges: 4 by default, fewer where the graphics driver
    // gives fewer; 0 turns multisampling off (software-rasterised runs, slow machines).
    int samples = 4;
};

class Platform {
public:
    virtual ~Platform() = default;

    // "null", "headless", "sdl", ... for log lines and tests.
    virtual std::string Name() const = 0;
    // True when frames are drawn somewhere (a window or an offscreen surface).
    virtual bool HasSurface() const = 0;

    // Start of a frame: the events since the last frame go to the engine's input queue.
    virtual void BeginFrame() = 0;
    // End of a frame: what was drawn becomes visible.
    virtual void EndFrame() = 0;

    // The drawing surface in pixels (a high-DPI window's drawable is larger than its size).
    virtual Vector2 DrawableSize() const = 0;
    // The window's size in screen units.
    virtual Vector2 WindowSize() const { return DrawableSize(); }
    // False while the window is minimised (drawing can be skipped).
    virtual bool IsVisible() const { return true; }
    // The user asked to close the window.
    virtual bool CloseRequested() const { return false; }

    // Text entry for the interface's text fields: the platform starts sending text input
    // and editing (composition) events while it is on.
    virtual void StartTextInput() {}
    virtual void StopTextInput() {}

    // "gl" when the platform keeps an OpenGL (or OpenGL ES) context current on the main
    // thread for the renderer; empty when there is nothing to draw with.
    virtual std::string GraphicsApi() const { return {}; }
    // Bumped whenever the drawing context was lost and made anew: every GPU object of the
    // old one is gone, and the renderer starts over with a new device.
    virtual std::uint64_t ContextGeneration() const { return 0; }

    // The desktop's other windows, for a desktop build's window search. False where there
    // is no desktop to ask (headless, null, a desktop the backend cannot read); every search
    // then finds none.
    virtual bool CanSearchWindows() const { return false; }
    // The desktop's top-level windows, bottom of the stack first; empty without a desktop.
    virtual std::vector<DesktopWindow> DesktopWindows() const { return {}; }
    // Moves and sizes a top-level window (desktop pixels); false when it cannot.
    virtual bool SetDesktopWindowRect(std::uintptr_t /*handle*/, int /*x*/, int /*y*/, int /*width*/, int /*height*/) {
        return false;
    }
    // The first visible top-level window titled exactly so, or 0.
    std::uintptr_t FindWindow(std::string_view title) const;

    // Seconds on a steady clock, for the real-time loop's pacing.
    virtual double Now() const;
    // Sleeps until Now() reaches the given time (returns at once when it has passed).
    virtual void WaitUntil(double time);
};

// No surface, no events: frames run and nothing is shown.
class NullPlatform final : public Platform {
public:
    explicit NullPlatform(Vector2 size = {1280, 720}) : _size(size) {}
    std::string Name() const override { return "null"; }
    bool HasSurface() const override { return false; }
    void BeginFrame() override {}
    void EndFrame() override {}
    Vector2 DrawableSize() const override { return _size; }
    void SetDrawableSize(Vector2 size) { _size = size; }

private:
    Vector2 _size;
};

}  // namespace Engine
