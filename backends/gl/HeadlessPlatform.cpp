// EGL surfaceless context (EGL_PLATFORM_SURFACELESS_MESA) plus a framebuffer object with
// colour and depth-stencil renderbuffers, multisampled (4x unless asked otherwise) where the
// driver allows, as a window is; the framebuffer is bound at the start of each frame, so the device draws
// into it as it would into a window.
#include "backends/gl/HeadlessPlatform.h"

#include "engine/base/Log.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <dlfcn.h>

#include <algorithm>

namespace Backends {

struct HeadlessPlatform::State {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint fbo = 0, color = 0, depth = 0;
    Engine::Vector2Int size{0, 0};
    GLint samples = 0;
    GLint asked = 4;
    std::uint64_t generation = 0;
    bool ok = false;
    bool compatibility = false;

    bool CreateContext() {
        if (display == EGL_NO_DISPLAY) {
            if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
                Engine::Log::Error("[HeadlessPlatform] EGL has no surfaceless platform (EGL_MESA_platform_surfaceless); nothing is drawn");
                return false;
            }
            display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            EGLint major = 0, minor = 0;
            if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
                Engine::Log::Error("[HeadlessPlatform] EGL surfaceless display did not initialise; nothing is drawn");
                display = EGL_NO_DISPLAY;
                return false;
            }
        }
        if (!eglBindAPI(EGL_OPENGL_API)) {
            Engine::Log::Error("[HeadlessPlatform] EGL cannot bind OpenGL; nothing is drawn");
            return false;
        }
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        const bool haveConfig = eglChooseConfig(display, configAttributes, &config, 1, &count) && count > 0;
        const EGLint coreAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                         EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        const EGLint compatibilityAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
        context = eglCreateContext(display, haveConfig ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                   compatibility ? compatibilityAttributes : coreAttributes);
        if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
            Engine::Log::Error("[HeadlessPlatform] no OpenGL 3.3 core context from EGL; nothing is drawn");
            if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
            context = EGL_NO_CONTEXT;
            return false;
        }
        return true;
    }

    void CreateTarget() {
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        // A compatibility context serves peers that read the framebuffer themselves, which a
        // multisampled one would refuse.
        samples = compatibility ? 0 : std::clamp<GLint>(asked, 0, std::max<GLint>(most, 0));
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        SizeTarget();
    }

    void SizeTarget() {
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
        // The driver rounds a count it does not offer up to one it does.
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Engine::Log::Error("[HeadlessPlatform] the offscreen framebuffer is incomplete");
    }

    void DestroyContext() {
        if (context == EGL_NO_CONTEXT) return;
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
        fbo = color = depth = 0;
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context);
        context = EGL_NO_CONTEXT;
    }
};

namespace {
// Mesa's driver is unloaded when the last display is terminated, and the allocations it
// keeps until then look leaked to AddressSanitizer; keeping the module resident (as the
// end of the process would) avoids that, and spares reloading it for the next platform.
void KeepDriverLoaded() {
    static const bool kept = [] {
        for (const char* path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "swrast_dri.so"})
            if (dlopen(path, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL)) return true;
        return false;
    }();
    (void)kept;
}
}  // namespace

HeadlessPlatform::HeadlessPlatform(Engine::Vector2Int size, bool compatibilityProfile, int samples) : _state(std::make_unique<State>()) {
    KeepDriverLoaded();
    _state->asked = samples;
    _state->size = {std::max(size.x, 1), std::max(size.y, 1)};
    _state->compatibility = compatibilityProfile;
    _state->ok = _state->CreateContext();
    if (_state->ok) _state->CreateTarget();
}

HeadlessPlatform::~HeadlessPlatform() {
    _state->DestroyContext();
    if (_state->display != EGL_NO_DISPLAY) {
        eglTerminate(_state->display);
        eglReleaseThread();
    }
}

bool HeadlessPlatform::Ok() const { return _state->ok; }
int HeadlessPlatform::Samples() const { return _state->ok ? _state->samples : 0; }
std::string HeadlessPlatform::GraphicsApi() const { return _state->ok ? "gl" : ""; }
std::uint64_t HeadlessPlatform::ContextGeneration() const { return _state->generation; }

void HeadlessPlatform::BeginFrame() {
    if (_state->ok) glBindFramebuffer(GL_FRAMEBUFFER, _state->fbo);
}

void HeadlessPlatform::EndFrame() {
    // What a window's buffer swap does for a frame: the driver runs the frame's commands and
    // frees what they have finished with. Without it the software rasteriser kept every
    // frame's buffers and scene data, about 2.5 MB a frame of a level (1.7 GB in 600 frames).
    if (_state->ok) glFlush();
}

Engine::Vector2 HeadlessPlatform::DrawableSize() const {
    return _state->ok ? Engine::Vector2(_state->size) : Engine::Vector2(0, 0);
}

void HeadlessPlatform::SetDrawableSize(Engine::Vector2Int size) {
    _state->size = {std::max(size.x, 1), std::max(size.y, 1)};
    if (_state->ok) _state->SizeTarget();
}

void HeadlessPlatform::LoseContext() {
    if (!_state->ok) return;
    _state->DestroyContext();
    _state->ok = _state->CreateContext();
    if (_state->ok) _state->CreateTarget();
    ++_state->generation;
}

}  // namespace Backends
