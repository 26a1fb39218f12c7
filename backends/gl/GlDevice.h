// The renderer's GPU device on OpenGL 3.3 core or OpenGL ES 3.0 through libepoxy, for
// whatever context the platform made current (an SDL window, an EGL surfaceless one).
#pragma once

#include "engine/render/GpuDevice.h"

#include <map>
#include <memory>
#include <string>

namespace Backends {

struct GlDeviceOptions {
    // Replaces a shader's source by name ("Mesh.vert", "Mesh.frag", "Outline.vert",
    // "Solid.frag", "Composite.vert", "Grayscale.frag", "Draw2D.vert", "Draw2D.frag"),
    // for tools that try shaders out and for tests of broken ones.
    std::map<std::string, std::string> shaderSources;
};

// A device on the current context; nullptr (and an error line) when there is none.
std::unique_ptr<Engine::GpuDevice> CreateGlDevice(const GlDeviceOptions& options = {});

}  // namespace Backends
