// The GL device's shader sources, written once in the dialect that both OpenGL 3.3 core
// and OpenGL ES 3.0 accept; only the first lines (version and precision) differ.
#pragma once

#include <string>

namespace Backends {

// The lines that open every shader for the context's flavour.
std::string ShaderPrefix(bool openGlEs);

// Built per variant, with LIT, TEXTURED and SMOOTH defined or not.
extern const char* const MeshVertexShader;
extern const char* const MeshFragmentShader;
extern const char* const OutlineVertexShader;
extern const char* const SolidFragmentShader;
extern const char* const CompositeVertexShader;
extern const char* const GrayscaleFragmentShader;
extern const char* const Draw2DVertexShader;
extern const char* const Draw2DFragmentShader;

}  // namespace Backends
