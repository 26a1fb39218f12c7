// The SDL2 window platform. Pointer positions become drawable pixels from the bottom-left
// corner, as cameras and the interface count them. Mouse events SDL makes up from real
// touches are dropped (the touches arrive as touches); with SDL_HINT_MOUSE_TOUCH_EVENTS a
// mouse also drives finger 0, so touch paths can be tried on a desktop. Edges are
// multisampled (4x unless the settings ask otherwise): by the window itself where the
// display server gives such a window, else through a multisampled framebuffer of the
// platform's own, resolved into the window.
#include "backends/sdl/SdlPlatform.h"

#include "backends/sdl/SdlKeys.h"
#include "backends/sdl/X11WindowSearch.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>

#include <algorithm>

namespace Backends {

namespace {

using Engine::Input;
using Engine::InputEvent;
using Engine::Vector2;

// Mesa's driver unloads at SDL's quit and its small allocations then look leaked to
// AddressSanitizer; keeping the module resident (as the process's end would) avoids that.
void KeepDriverLoaded() {
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "swrast_dri.so"})
        if (dlopen(path, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL)) return;
}

class SdlPlatform final : public Engine::Platform {
public:
    SdlPlatform(SDL_Window* window, SDL_GLContext context, int samples)
        : _asked(std::max(samples, 0)), _window(window), _context(context), _windows(X11WindowSearch::For(window)) {
        if (_asked == 0) _samples = 0;
        UpdateSizes();
    }

    ~SdlPlatform() override {
        _windows.reset();  // it reads through SDL's X connection, which goes with the video
        SDL_GL_MakeCurrent(_window, _context);
        DeleteTarget();
        SDL_GL_DeleteContext(_context);
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    std::string Name() const override { return "sdl"; }
    bool CanSearchWindows() const override { return _windows != nullptr; }
    std::vector<Engine::DesktopWindow> DesktopWindows() const override {
        return _windows ? _windows->Windows() : std::vector<Engine::DesktopWindow>{};
    }
    bool SetDesktopWindowRect(std::uintptr_t handle, int x, int y, int width, int height) override {
        return _windows && _windows->SetRect(handle, x, y, width, height);
    }
    bool HasSurface() const override { return true; }
    std::string GraphicsApi() const override { return "gl"; }

    void BeginFrame() override {
        SDL_GL_MakeCurrent(_window, _context);
        SDL_Event e;
        while (SDL_PollEvent(&e)) Handle(e);
        EnsureTarget();
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    }

    void EndFrame() override {
        if (!_visible) return;
        if (_fbo) {
            // The multisampled frame is resolved into a plain one, which is copied into the
            // window's own buffer (a resolve straight into a window is not safe everywhere).
            const int w = _targetSize.x, h = _targetSize.y;
            glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFbo);
            glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, _resolveFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        SDL_GL_SwapWindow(_window);
    }

    Vector2 DrawableSize() const override { return _drawable; }
    Vector2 WindowSize() const override { return _windowSize; }
    bool IsVisible() const override { return _visible; }
    bool CloseRequested() const override { return _close; }
    void StartTextInput() override { SDL_StartTextInput(); }
    void StopTextInput() override { SDL_StopTextInput(); }

private:
    // The drawing target follows the drawable's size; without multisampling the window's
    // own buffer is drawn into directly.
    void EnsureTarget() {
        const Engine::Vector2Int size{static_cast<int>(_drawable.x), static_cast<int>(_drawable.y)};
        if (_samples < 0) {
            // A window that has its own samples is drawn into directly; otherwise frames go
            // through a multisampled framebuffer of ours.
            GLint own = 0, most = 0;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glGetIntegerv(GL_SAMPLES, &own);
            glGetIntegerv(GL_MAX_SAMPLES, &most);
            _samples = own > 0 ? 0 : std::clamp<GLint>(most, 0, _asked);
            const int shown = own > 0 ? own : _samples;
            Engine::Log::Info(shown > 0 ? "[SdlPlatform] " + std::to_string(shown) + "x multisampling" + (own > 0 ? " (the window's)" : "")
                                        : std::string("[SdlPlatform] no multisampling"));
        }
        if (_samples == 0 || size.x <= 0 || size.y <= 0 || (_fbo && size == _targetSize)) return;
        DeleteTarget();
        _targetSize = size;
        glGenRenderbuffers(1, &_color);
        glBindRenderbuffer(GL_RENDERBUFFER, _color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_RGBA8, size.x, size.y);
        glGenRenderbuffers(1, &_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, _depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_DEPTH24_STENCIL8, size.x, size.y);
        glGenFramebuffers(1, &_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depth);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glGenRenderbuffers(1, &_resolveColor);
        glBindRenderbuffer(GL_RENDERBUFFER, _resolveColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
        glGenFramebuffers(1, &_resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _resolveFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _resolveColor);
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (!complete) {
            Engine::Log::Error("[SdlPlatform] the multisampled framebuffer is incomplete; drawing straight into the window");
            DeleteTarget();
            _samples = 0;
        }
    }

    void DeleteTarget() {
        if (!_fbo) return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &_fbo);
        glDeleteRenderbuffers(1, &_color);
        glDeleteRenderbuffers(1, &_depth);
        glDeleteFramebuffers(1, &_resolveFbo);
        glDeleteRenderbuffers(1, &_resolveColor);
        _fbo = _color = _depth = _resolveFbo = _resolveColor = 0;
    }

    void UpdateSizes() {
        int w = 0, h = 0;
        SDL_GetWindowSize(_window, &w, &h);
        _windowSize = {static_cast<float>(w), static_cast<float>(h)};
        SDL_GL_GetDrawableSize(_window, &w, &h);
        _drawable = {static_cast<float>(w), static_cast<float>(h)};
    }

    // Window coordinates (top-left origin, screen units) to drawable pixels (bottom-left).
    Vector2 ToPixels(float x, float y) const {
        const float sx = _windowSize.x > 0 ? _drawable.x / _windowSize.x : 1.0f;
        const float sy = _windowSize.y > 0 ? _drawable.y / _windowSize.y : 1.0f;
        return {x * sx, _drawable.y - y * sy};
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: _close = true; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED: UpdateSizes(); break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN: _visible = false; break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_EXPOSED: _visible = true; UpdateSizes(); break;
                    case SDL_WINDOWEVENT_CLOSE: _close = true; break;
                    default: break;
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                Input::QueuePointerMove(ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
                if (button < 0) break;
                const Vector2 p = ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                if (e.type == SDL_MOUSEBUTTONDOWN) Input::QueuePointerDown(p, button);
                else Input::QueuePointerUp(p, button);
                break;
            }
            case SDL_MOUSEWHEEL: {
                float x = static_cast<float>(e.wheel.x), y = static_cast<float>(e.wheel.y);
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                    x = -x;
                    y = -y;
                }
                Input::QueueScroll({x, y});
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const auto type = e.type == SDL_FINGERDOWN ? InputEvent::Type::TouchBegan
                                  : e.type == SDL_FINGERUP ? InputEvent::Type::TouchEnded
                                                           : InputEvent::Type::TouchMoved;
                const Vector2 p{e.tfinger.x * _drawable.x, (1.0f - e.tfinger.y) * _drawable.y};
                Input::QueueTouch(type, FingerId(e.tfinger.fingerId, e.type == SDL_FINGERUP), p);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat) break;
                const Engine::KeyCode key = ToKeyCode(e.key.keysym.sym);
                if (key == Engine::KeyCode::None) break;
                if (e.type == SDL_KEYDOWN) Input::QueueKeyDown(key);
                else Input::QueueKeyUp(key);
                break;
            }
            case SDL_TEXTINPUT: Input::QueueTextInput(e.text.text); break;
            case SDL_TEXTEDITING: Input::QueueTextEditing(e.edit.text, e.edit.start, e.edit.length); break;
            default: break;
        }
    }

    // Small finger ids from SDL's large ones: the lowest free number while a finger is down.
    int FingerId(SDL_FingerID id, bool release) {
        for (std::size_t i = 0; i < _fingers.size(); ++i)
            if (_fingers[i] == id) {
                if (release) _fingers[i] = -1;
                return static_cast<int>(i);
            }
        for (std::size_t i = 0; i < _fingers.size(); ++i)
            if (_fingers[i] == -1) {
                _fingers[i] = release ? -1 : id;
                return static_cast<int>(i);
            }
        if (!release) _fingers.push_back(id);
        return static_cast<int>(_fingers.size()) - (release ? 0 : 1);
    }

    // Drawn into (multisampled), then resolved into the plain copy presented.
    GLuint _fbo = 0, _color = 0, _depth = 0, _resolveFbo = 0, _resolveColor = 0;
    Engine::Vector2Int _targetSize{0, 0};
    GLint _samples = -1;  // of our own framebuffer; -1 until the context is asked, 0 for none
    GLint _asked = 4;     // the settings' sample count
    SDL_Window* _window;
    SDL_GLContext _context;
    Vector2 _drawable{0, 0};
    Vector2 _windowSize{0, 0};
    bool _visible = true;
    bool _close = false;
    std::vector<SDL_FingerID> _fingers;
    // The desktop's other windows, where SDL's window is on X11.
    std::unique_ptr<X11WindowSearch> _windows;
};

}  // namespace

std::unique_ptr<Engine::Platform> CreateSdlPlatform(const Engine::PlatformSettings& settings, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<Engine::Platform> {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    KeepDriverLoaded();
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("SDL video did not start");
    // Without a display SDL falls back to its offscreen driver: that is no window, unless
    // it was asked for (tests ask for it).
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0 && !(asked && SDL_strcmp(asked, "offscreen") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (error) *error = "no display to open a window on";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    // A window of a display server asks for the samples of its own (presented as they are);
    // the offscreen driver has none to give, and its frames go through our framebuffer.
    const bool onDisplay = settings.samples > 0 && SDL_strcmp(SDL_GetCurrentVideoDriver(), "offscreen") != 0;
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, onDisplay ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, onDisplay ? settings.samples : 0);
    SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          settings.width, settings.height, flags);
    if (!window && onDisplay) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                                  settings.height, flags);
    }
    if (!window) {
        std::unique_ptr<Engine::Platform> none = fail("no window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return none;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::unique_ptr<Engine::Platform> none = fail("no OpenGL 3.3 core context");
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return none;
    }
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    // Text events only while a text field wants them.
    SDL_StopTextInput();
    Engine::Log::Info(std::string("[SdlPlatform] window on the ") + SDL_GetCurrentVideoDriver() + " video driver");
    return std::make_unique<SdlPlatform>(window, context, settings.samples);
}

}  // namespace Backends
