// The desktop platform: an SDL2 window with an OpenGL 3.3 core context (high-DPI drawable,
// resize, minimise, quit), and its mouse, touch, wheel, key and text-input events fed to
// the engine's input queue.
#pragma once

#include "engine/platform/Platform.h"

#include <memory>
#include <string>

namespace Backends {

// The window, or nullptr with the reason in *error (no display, no GL 3.3 context).
std::unique_ptr<Engine::Platform> CreateSdlPlatform(const Engine::PlatformSettings& settings, std::string* error = nullptr);

}  // namespace Backends
