// The GL device: meshes and textures uploaded on first use and when their version moves,
// a state cache that skips redundant changes (and counts the rest), the stencil outline,
// the offscreen pass for the grey-scale composite, and the 2D lists. In debug builds every
// call is followed by a check that names the call when it raised an error.
#include "backends/gl/GlDevice.h"

#include "backends/gl/GlShaders.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Material.h"
#include "engine/resources/Mesh.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

using namespace Engine;

namespace Backends {

namespace {

#ifndef NDEBUG
void CheckError(const char* call, const char* file, int line) {
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X", e);
        Log::Error(std::string("[GlDevice] error ") + code + " after " + call + " (" + file + ":" + std::to_string(line) + ")");
    }
}
#define GLC(call)                                 \
    do {                                          \
        call;                                     \
        CheckError(#call, __FILE__, __LINE__);    \
    } while (0)
#else
#define GLC(call) call
#endif

struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
    float smoothNormal[3];
};
static_assert(sizeof(Vertex) == 48);

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::uint64_t version = 0;
    std::uint64_t lastFrame = 0;
};

struct GpuTexture {
    GLuint id = 0;
    std::uint64_t version = 0;
    std::uint64_t lastFrame = 0;
    int width = 0, height = 0;
    TextureFormat format = TextureFormat::RGBA8;
    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Clamp;
};

struct Program {
    GLuint id = 0;
    bool built = false;
    bool lit = false;
    bool textured = false;
    bool smooth = false;
    bool fog = false;
    bool rim = false;
    std::unordered_map<std::string, GLint> uniforms;
    GLint U(const char* name) {
        auto it = uniforms.find(name);
        if (it != uniforms.end()) return it->second;
        const GLint loc = glGetUniformLocation(id, name);
        uniforms.emplace(name, loc);
        return loc;
    }
};

enum class Blend { Off, Alpha };
enum class Stencil { Off, Mark, Outside };

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Normals averaged over the faces that share a position: the outline's shell stays
// closed at hard edges, where the drawn normals split.
std::vector<Vector3> SmoothNormals(const Mesh& mesh) {
    struct KeyHash {
        std::size_t operator()(const glm::ivec3& k) const {
            return static_cast<std::size_t>(k.x) * 73856093u ^ static_cast<std::size_t>(k.y) * 19349663u ^ static_cast<std::size_t>(k.z) * 83492791u;
        }
    };
    // Each distinct face direction at a corner counts once, however many triangles the
    // face was cut into, so a box's corners point evenly outwards.
    std::unordered_map<glm::ivec3, std::vector<Vector3>, KeyHash> faces;
    auto key = [](const Vector3& p) { return glm::ivec3(glm::round(p * 10000.0f)); };
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        if (a >= mesh.positions.size() || b >= mesh.positions.size() || c >= mesh.positions.size()) continue;
        const Vector3 cross = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        const float len = glm::length(cross);
        if (len <= 0) continue;
        const Vector3 n = cross / len;
        for (std::uint32_t v : {a, b, c}) {
            auto& list = faces[key(mesh.positions[v])];
            if (std::none_of(list.begin(), list.end(), [&](const Vector3& m) { return glm::dot(m, n) > 0.999f; })) list.push_back(n);
        }
    }
    std::unordered_map<glm::ivec3, Vector3, KeyHash> sums;
    for (const auto& [k, list] : faces) {
        Vector3 sum(0);
        for (const Vector3& n : list) sum += n;
        sums[k] = sum;
    }
    std::vector<Vector3> out(mesh.positions.size(), Vector3(0, 1, 0));
    for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
        const Vector3 s = sums[key(mesh.positions[v])];
        const float len = glm::length(s);
        if (len > 0) out[v] = s / len;
    }
    return out;
}

class GlDevice final : public GpuDevice {
public:
    explicit GlDevice(const GlDeviceOptions& options) : _options(options) {
        _es = !epoxy_is_desktop_gl();
        BuildPrograms();
        GLC(glGenVertexArrays(1, &_emptyVao));
        GLC(glGenVertexArrays(1, &_vao2D));
        GLC(glGenBuffers(1, &_vbo2D));
        GLC(glGenBuffers(1, &_ibo2D));
        GLC(glBindVertexArray(_vao2D));
        GLC(glBindBuffer(GL_ARRAY_BUFFER, _vbo2D));
        GLC(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo2D));
        GLC(glEnableVertexAttribArray(0));
        GLC(glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, position))));
        GLC(glEnableVertexAttribArray(1));
        GLC(glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, uv))));
        GLC(glEnableVertexAttribArray(2));
        GLC(glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, color))));
        GLC(glBindVertexArray(0));
        const std::uint8_t white[4] = {255, 255, 255, 255};
        GLC(glGenTextures(1, &_white));
        GLC(glBindTexture(GL_TEXTURE_2D, _white));
        GLC(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white));
        GLC(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
        GLC(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));
        GLC(glBindTexture(GL_TEXTURE_2D, 0));
        GLC(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
        GLC(glPixelStorei(GL_PACK_ALIGNMENT, 1));
    }

    ~GlDevice() override {
        if (_abandoned) return;
        for (auto& [id, m] : _meshes) DeleteMesh(m);
        for (auto& [id, t] : _textures) glDeleteTextures(1, &t.id);
        for (Program& p : _mesh)
            if (p.id) glDeleteProgram(p.id);
        for (Program* p : {&_placeholder, &_outline, &_grey, &_draw2D})
            if (p->id) glDeleteProgram(p->id);
        glDeleteVertexArrays(1, &_emptyVao);
        glDeleteVertexArrays(1, &_vao2D);
        glDeleteBuffers(1, &_vbo2D);
        glDeleteBuffers(1, &_ibo2D);
        glDeleteTextures(1, &_white);
        DeleteOffscreen();
        DeleteResolve();
    }

    std::string Description() const override {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return std::string("GL ") + (version ? version : "?") + " on " + (renderer ? renderer : "?");
    }

    void BeginFrame(Vector2Int size) override {
        ++_frame;
        _stats = {};
        _size = size;
        GLint fbo = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
        _target = static_cast<GLuint>(fbo);
        _boundFbo = _target;
        // A multisampled target (a window or surface with 4x edges) is resolved before it is
        // read, and the grey-scale pass draws with as many samples.
        GLint samples = 0;
        glGetIntegerv(GL_SAMPLES, &samples);
        _targetSamples = std::max(samples, 0);
        GLC(glDisable(GL_SCISSOR_TEST));
    }

    void BeginCamera(const GpuCameraPass& pass) override {
        _pass = pass;
        _viewProjection = pass.projection * pass.view;
        _offscreenPass = pass.grayscale > 0.0f;
        const RectInt& v = pass.viewport;
        if (_offscreenPass) {
            // The offscreen target has the size of the real one and the camera draws at its
            // own place in it: every copy between them is of one rectangle onto the same
            // rectangle, as multisampled copies (and OpenGL ES) require.
            EnsureOffscreen(_size.x, _size.y);
            BindFramebuffer(_offscreen.drawFbo);
            if (pass.clear != GpuClear::ColorAndDepth) {
                // A camera that keeps what lies below it starts from the target's pixels.
                GLC(glBindFramebuffer(GL_READ_FRAMEBUFFER, _target));
                GLC(glBlitFramebuffer(v.x, v.y, v.x + v.width, v.y + v.height, v.x, v.y, v.x + v.width, v.y + v.height,
                                      GL_COLOR_BUFFER_BIT, GL_NEAREST));
            }
        } else {
            BindFramebuffer(_target);
        }
        GLC(glViewport(v.x, v.y, v.width, v.height));
        // Clears reach only the viewport.
        GLC(glEnable(GL_SCISSOR_TEST));
        GLC(glScissor(v.x, v.y, v.width, v.height));
        GLbitfield mask = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
        if (pass.clear == GpuClear::ColorAndDepth) {
            mask |= GL_COLOR_BUFFER_BIT;
            GLC(glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, pass.clearColor.a));
        }
        SetDepth(true, true);
        GLC(glStencilMask(0xFF));
        if (pass.clear != GpuClear::Nothing) GLC(glClear(mask));
        else GLC(glClear(GL_STENCIL_BUFFER_BIT));
        GLC(glDisable(GL_SCISSOR_TEST));
    }

    void DrawMeshes(std::span<const GpuDrawItem> items) override {
        SetStencil(Stencil::Off);
        SetCull(true);
        const Material* lastMaterial = nullptr;
        Program* program = nullptr;
        for (const GpuDrawItem& item : items) {
            if (!item.mesh || !item.material || item.indexCount == 0) continue;
            const Material& m = *item.material;
            GpuTexture* texture = m.MainTexture ? Upload(*m.MainTexture) : nullptr;
            Program* wanted = &_placeholder;
            if (!m.IsPlaceholder() && !(m.MainTexture && !texture)) {
                const bool lit = m.Shader == eShaderKind::Lit;
                Program& variant = MeshProgram(lit, texture != nullptr, lit && !m.FlatShading, _pass.fog, lit && m.RimLight);
                if (variant.id) wanted = &variant;
            }
            if (wanted != program) {
                program = wanted;
                lastMaterial = nullptr;
                UseProgram(*program);
                SetCameraUniforms(*program);
            }
            if (&m != lastMaterial) {
                lastMaterial = &m;
                SetBlend(m.AlphaBlended ? Blend::Alpha : Blend::Off);
                SetDepth(true, !m.AlphaBlended);
                if (program->textured) BindTexture(texture->id);
                const Color c = program == &_placeholder ? Color(1, 0, 1, 1) : m.MainColor;
                GLC(glUniform4f(program->U("uColor"), c.r, c.g, c.b, c.a));
                if (program->rim) {
                    const Vector3 rim = LinearRgb(m.RimColor);
                    GLC(glUniform3f(program->U("uRimColor"), rim.x, rim.y, rim.z));
                    GLC(glUniform1f(program->U("uRimPower"), m.RimPower));
                }
            }
            GpuMesh* mesh = Upload(*item.mesh);
            if (!mesh) continue;
            BindVao(mesh->vao);
            GLC(glUniformMatrix4fv(program->U("uModel"), 1, GL_FALSE, glm::value_ptr(item.model)));
            if (program->smooth) {
                const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
                GLC(glUniformMatrix3fv(program->U("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix)));
            }
            GLC(glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.indexCount), GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(static_cast<std::uintptr_t>(item.firstIndex) * 4)));
            ++_stats.drawCalls;
            _stats.triangles += static_cast<int>(item.indexCount / 3);
        }
    }

    void DrawOutlines(std::span<const GpuOutlineItem> items) override {
        if (_outline.id == 0) return;
        UseProgram(_outline);
        GLC(glUniformMatrix4fv(_outline.U("uViewProjection"), 1, GL_FALSE, glm::value_ptr(_viewProjection)));
        GLC(glUniform2f(_outline.U("uViewport"), static_cast<float>(_pass.viewport.width), static_cast<float>(_pass.viewport.height)));
        // Drawn over everything: the depth test is off, so the stroke shows through what
        // stands in front. The objects' own silhouettes, marked in the stencil first, stay
        // clear, so only the ring around them is painted.
        SetDepth(false, false);
        SetCull(true);
        GLC(glStencilMask(0xFF));
        GLC(glClear(GL_STENCIL_BUFFER_BIT));
        SetBlend(Blend::Off);
        SetStencil(Stencil::Mark);
        GLC(glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE));
        GLC(glUniform1f(_outline.U("uWidth"), 0.0f));
        for (const auto& item : items) DrawOutlineShell(item);
        GLC(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
        SetStencil(Stencil::Outside);
        SetBlend(Blend::Alpha);
        for (const auto& item : items) {
            if (item.outerWidth <= 0) continue;
            GLC(glUniform4f(_outline.U("uColor"), item.outerColor.r, item.outerColor.g, item.outerColor.b, item.outerColor.a));
            GLC(glUniform1f(_outline.U("uWidth"), item.innerWidth + item.outerWidth));
            DrawOutlineShell(item);
        }
        for (const auto& item : items) {
            if (item.innerWidth <= 0) continue;
            GLC(glUniform4f(_outline.U("uColor"), item.innerColor.r, item.innerColor.g, item.innerColor.b, item.innerColor.a));
            GLC(glUniform1f(_outline.U("uWidth"), item.innerWidth));
            DrawOutlineShell(item);
        }
        SetStencil(Stencil::Off);
        SetDepth(true, true);
    }

    void EndCamera() override {
        if (!_offscreenPass) return;
        _offscreenPass = false;
        const RectInt& v = _pass.viewport;
        if (_offscreen.drawFbo != _offscreen.fbo) {
            // The multisampled drawing comes down to the texture the composite samples.
            GLC(glBindFramebuffer(GL_READ_FRAMEBUFFER, _offscreen.drawFbo));
            GLC(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _offscreen.fbo));
            _boundFbo = _offscreen.fbo;
            GLC(glBlitFramebuffer(v.x, v.y, v.x + v.width, v.y + v.height, v.x, v.y, v.x + v.width, v.y + v.height,
                                  GL_COLOR_BUFFER_BIT, GL_NEAREST));
        }
        BindFramebuffer(_target);
        GLC(glViewport(v.x, v.y, v.width, v.height));
        SetDepth(false, false);
        SetStencil(Stencil::Off);
        SetBlend(Blend::Off);
        SetCull(false);
        Program& p = _grey.id ? _grey : _placeholder;
        UseProgram(p);
        BindTexture(_offscreen.color);
        GLC(glUniform1i(p.U("uSource"), 0));
        GLC(glUniform1f(p.U("uAmount"), _pass.grayscale));
        BindVao(_emptyVao);
        GLC(glDrawArrays(GL_TRIANGLES, 0, 3));
        ++_stats.drawCalls;
        SetDepth(true, true);
    }

    void Draw2D(const DrawList2D& list) override {
        if (_draw2D.id == 0 || list.commands.empty() || list.vertices.empty()) return;
        BindFramebuffer(_target);
        GLC(glViewport(0, 0, _size.x, _size.y));
        SetDepth(false, false);
        SetStencil(Stencil::Off);
        SetBlend(Blend::Alpha);
        SetCull(false);
        UseProgram(_draw2D);
        GLC(glUniform2f(_draw2D.U("uScreen"), static_cast<float>(_size.x), static_cast<float>(_size.y)));
        GLC(glUniform1i(_draw2D.U("uTexture"), 0));
        BindVao(_vao2D);
        GLC(glBindBuffer(GL_ARRAY_BUFFER, _vbo2D));
        GLC(glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(Vertex2D)), list.vertices.data(), GL_STREAM_DRAW));
        GLC(glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * 4), list.indices.data(), GL_STREAM_DRAW));
        int coverage = -1;
        bool scissor = false;
        for (const DrawCommand2D& cmd : list.commands) {
            if (cmd.indexCount == 0 || cmd.firstIndex > list.indices.size() || cmd.indexCount > list.indices.size() - cmd.firstIndex) continue;
            GpuTexture* t = cmd.texture ? Upload(*cmd.texture) : nullptr;
            BindTexture(t ? t->id : _white);
            const int wantCoverage = t && t->format == TextureFormat::R8 ? 1 : 0;
            if (wantCoverage != coverage) {
                coverage = wantCoverage;
                GLC(glUniform1i(_draw2D.U("uCoverage"), coverage));
            }
            if (!cmd.clip.Empty()) {
                if (!scissor) GLC(glEnable(GL_SCISSOR_TEST));
                scissor = true;
                GLC(glScissor(cmd.clip.x, cmd.clip.y, cmd.clip.width, cmd.clip.height));
            } else if (scissor) {
                GLC(glDisable(GL_SCISSOR_TEST));
                scissor = false;
            }
            GLC(glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(static_cast<std::uintptr_t>(cmd.firstIndex) * 4)));
            ++_stats.drawCalls;
            _stats.triangles += static_cast<int>(cmd.indexCount / 3);
        }
        if (scissor) GLC(glDisable(GL_SCISSOR_TEST));
    }

    void EndFrame() override {
        BindFramebuffer(_target);
        // GPU copies of what was not drawn for a while go (the asset may be gone).
        constexpr std::uint64_t keepFrames = 300;
        for (auto it = _meshes.begin(); it != _meshes.end();) {
            if (_frame - it->second.lastFrame > keepFrames) {
                DeleteMesh(it->second);
                it = _meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = _textures.begin(); it != _textures.end();) {
            if (_frame - it->second.lastFrame > keepFrames) {
                glDeleteTextures(1, &it->second.id);
                if (_boundTexture == it->second.id) _boundTexture = 0;
                it = _textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    void Finish() override { glFinish(); }

    Image ReadPixels() override {
        Image image;
        if (_size.x <= 0 || _size.y <= 0) return image;
        image.width = _size.x;
        image.height = _size.y;
        image.pixels.resize(static_cast<std::size_t>(_size.x) * static_cast<std::size_t>(_size.y) * 4);
        GLuint source = _target;
        if (_targetSamples > 0) {
            // Multisampled pixels cannot be read as they are: resolved into a plain copy first.
            EnsureResolve(_size.x, _size.y);
            GLC(glBindFramebuffer(GL_READ_FRAMEBUFFER, _target));
            GLC(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolve.fbo));
            GLC(glBlitFramebuffer(0, 0, _size.x, _size.y, 0, 0, _size.x, _size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST));
            GLC(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _boundFbo));
            source = _resolve.fbo;
        }
        GLC(glBindFramebuffer(GL_READ_FRAMEBUFFER, source));
        GLC(glReadPixels(0, 0, _size.x, _size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data()));
        // GL rows run from the bottom; pictures from the top.
        const std::size_t row = static_cast<std::size_t>(_size.x) * 4;
        std::vector<std::uint8_t> tmp(row);
        for (int y = 0; y < _size.y / 2; ++y) {
            std::uint8_t* a = image.pixels.data() + static_cast<std::size_t>(y) * row;
            std::uint8_t* b = image.pixels.data() + static_cast<std::size_t>(_size.y - 1 - y) * row;
            std::memcpy(tmp.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, tmp.data(), row);
        }
        return image;
    }

    GpuStats Stats() const override { return _stats; }

    void Abandon() override {
        _abandoned = true;
        _meshes.clear();
        _textures.clear();
    }

private:
    std::string Source(const char* name, const char* builtIn) const {
        auto it = _options.shaderSources.find(name);
        return it != _options.shaderSources.end() ? it->second : std::string(builtIn);
    }

    GLuint CompileStage(GLenum stage, const std::string& name, const std::string& body, const std::string& defines) {
        const std::string source = ShaderPrefix(_es) + defines + body;
        GLuint shader = glCreateShader(stage);
        const char* text = source.c_str();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetShaderInfoLog(shader, sizeof log, nullptr, log);
            Log::Error("[GlDevice] shader '" + name + "' does not compile; its draws use the placeholder: " + log);
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    }

    Program Link(const std::string& name, const char* vsName, const char* vs, const char* fsName, const char* fs,
                 const std::string& defines = "") {
        Program p;
        GLuint v = CompileStage(GL_VERTEX_SHADER, vsName, Source(vsName, vs), defines);
        GLuint f = CompileStage(GL_FRAGMENT_SHADER, fsName, Source(fsName, fs), defines);
        if (v && f) {
            p.id = glCreateProgram();
            glAttachShader(p.id, v);
            glAttachShader(p.id, f);
            glLinkProgram(p.id);
            GLint ok = 0;
            glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
            if (!ok) {
                char log[2048] = {};
                glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
                Log::Error("[GlDevice] program '" + name + "' does not link; its draws use the placeholder: " + log);
                glDeleteProgram(p.id);
                p.id = 0;
            }
        }
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        if (p.id) {
            glUseProgram(p.id);
            if (GLint t = glGetUniformLocation(p.id, "uTexture"); t >= 0) glUniform1i(t, 0);
            glUseProgram(0);
        }
        return p;
    }

    void BuildPrograms() {
        // The placeholder is built from the built-in sources alone, so it stands even when
        // a replaced source is broken.
        GlDeviceOptions saved = _options;
        _options.shaderSources.clear();
        _placeholder = Link("Placeholder", "Mesh.vert", MeshVertexShader, "Mesh.frag", MeshFragmentShader);
        _placeholder.built = true;
        _options = saved;
        _outline = Link("Outline", "Outline.vert", OutlineVertexShader, "Solid.frag", SolidFragmentShader);
        _grey = Link("Grayscale", "Composite.vert", CompositeVertexShader, "Grayscale.frag", GrayscaleFragmentShader);
        _draw2D = Link("Draw2D", "Draw2D.vert", Draw2DVertexShader, "Draw2D.frag", Draw2DFragmentShader);
    }

    // A mesh program variant, built on first use (a failed build stays failed: id 0).
    Program& MeshProgram(bool lit, bool textured, bool smooth, bool fog, bool rim) {
        Program& p = _mesh[(lit ? 1 : 0) | (textured ? 2 : 0) | (smooth ? 4 : 0) | (fog ? 8 : 0) | (rim ? 16 : 0)];
        if (p.built) return p;
        std::string defines;
        if (lit) defines += "#define LIT 1\n";
        if (textured) defines += "#define TEXTURED 1\n";
        if (smooth) defines += "#define SMOOTH 1\n";
        if (fog) defines += "#define FOG 1\n";
        if (rim) defines += "#define RIM 1\n";
        p = Link(std::string(lit ? "Lit" : "Unlit") + (rim ? " rim" : "") + (textured ? " textured" : "") + (smooth ? " smooth" : "") + (fog ? " fog" : ""),
                 "Mesh.vert", MeshVertexShader, "Mesh.frag", MeshFragmentShader, defines);
        p.built = true;
        p.lit = lit;
        p.textured = textured;
        p.smooth = smooth;
        p.fog = fog;
        p.rim = rim;
        return p;
    }

    // Uniforms in linear light: the shaders light and fog there.
    static Vector3 LinearRgb(const Color& c) { return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)}; }
    static float ToLinear(float v) {
        v = std::clamp(v, 0.0f, 1.0f);
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    }

    void SetCameraUniforms(Program& p) {
        GLC(glUniformMatrix4fv(p.U("uViewProjection"), 1, GL_FALSE, glm::value_ptr(_viewProjection)));
        const auto& s = _pass;
        if (p.lit || p.fog) GLC(glUniform3f(p.U("uCameraPosition"), s.cameraPosition.x, s.cameraPosition.y, s.cameraPosition.z));
        if (p.fog) {
            const Vector3 fog = LinearRgb(s.fogColor);
            GLC(glUniform3f(p.U("uFogColor"), fog.x, fog.y, fog.z));
            GLC(glUniform3f(p.U("uCameraForward"), s.cameraForward.x, s.cameraForward.y, s.cameraForward.z));
            GLC(glUniform1f(p.U("uFogStart"), s.fogStart));
            GLC(glUniform1f(p.U("uFarPlane"), std::max(s.farPlane, 1e-3f)));
        }
        if (!p.lit) return;
        const Vector3 light = LinearRgb(s.lightColor) * std::max(s.lightIntensity, 0.0f);
        const Vector3 sky = LinearRgb(s.skyAmbient), ground = LinearRgb(s.groundAmbient);
        GLC(glUniform3f(p.U("uLightDirection"), s.lightDirection.x, s.lightDirection.y, s.lightDirection.z));
        GLC(glUniform3f(p.U("uLightColor"), light.x, light.y, light.z));
        GLC(glUniform3f(p.U("uSkyAmbient"), sky.x, sky.y, sky.z));
        GLC(glUniform3f(p.U("uGroundAmbient"), ground.x, ground.y, ground.z));
    }

    void DrawOutlineShell(const GpuOutlineItem& item) {
        GpuMesh* mesh = Upload(*item.mesh);
        if (!mesh) return;
        BindVao(mesh->vao);
        GLC(glUniformMatrix4fv(_outline.U("uModel"), 1, GL_FALSE, glm::value_ptr(item.model)));
        GLC(glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.mesh->indices.size()), GL_UNSIGNED_INT, nullptr));
        ++_stats.drawCalls;
        _stats.triangles += static_cast<int>(item.mesh->indices.size() / 3);
    }

    GpuMesh* Upload(const Mesh& mesh) {
        GpuMesh& g = _meshes[mesh.GpuId()];
        g.lastFrame = _frame;
        if (g.vao && g.version == mesh.Version()) return &g;
        for (std::uint32_t i : mesh.indices)
            if (i >= mesh.positions.size()) {
                if (g.version != mesh.Version())
                    Log::Error("[GlDevice] mesh '" + mesh.Path() + "' has an index outside its vertices; not drawn");
                g.version = mesh.Version();
                return nullptr;
            }
        const std::vector<Vector3> smooth = SmoothNormals(mesh);
        std::vector<Vertex> vertices(mesh.positions.size());
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            Vertex& v = vertices[i];
            std::memcpy(v.position, &mesh.positions[i], 12);
            const Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : smooth[i];
            std::memcpy(v.normal, &n, 12);
            const Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2(0, 0);
            std::memcpy(v.uv, &uv, 8);
            const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
            v.color[0] = ToByte(c.r);
            v.color[1] = ToByte(c.g);
            v.color[2] = ToByte(c.b);
            v.color[3] = ToByte(c.a);
            std::memcpy(v.smoothNormal, &smooth[i], 12);
        }
        if (!g.vao) {
            GLC(glGenVertexArrays(1, &g.vao));
            GLC(glGenBuffers(1, &g.vbo));
            GLC(glGenBuffers(1, &g.ibo));
        }
        BindVao(g.vao);
        GLC(glBindBuffer(GL_ARRAY_BUFFER, g.vbo));
        GLC(glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW));
        GLC(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo));
        GLC(glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * 4), mesh.indices.data(), GL_STATIC_DRAW));
        const auto attrib = [](GLuint index, GLint size, GLenum type, GLboolean normalized, std::size_t offset) {
            GLC(glEnableVertexAttribArray(index));
            GLC(glVertexAttribPointer(index, size, type, normalized, sizeof(Vertex), reinterpret_cast<void*>(offset)));
        };
        attrib(0, 3, GL_FLOAT, GL_FALSE, offsetof(Vertex, position));
        attrib(1, 3, GL_FLOAT, GL_FALSE, offsetof(Vertex, normal));
        attrib(2, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, uv));
        attrib(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(Vertex, color));
        attrib(4, 3, GL_FLOAT, GL_FALSE, offsetof(Vertex, smoothNormal));
        g.version = mesh.Version();
        ++_stats.uploads;
        return &g;
    }

    GpuTexture* Upload(const Texture& texture) {
        if (texture.Width() <= 0 || texture.Height() <= 0 ||
            texture.Pixels().size() < static_cast<std::size_t>(texture.Width()) * static_cast<std::size_t>(texture.Height()) * static_cast<std::size_t>(texture.BytesPerPixel()))
            return nullptr;
        GpuTexture& g = _textures[texture.GpuId()];
        g.lastFrame = _frame;
        // The device owns the dirty region: taking it is bookkeeping, not a change of pixels.
        Texture& writable = const_cast<Texture&>(texture);
        const bool fresh = g.id == 0 || g.width != texture.Width() || g.height != texture.Height() || g.format != texture.Format();
        if (!fresh && g.version == texture.Version() && g.filter == texture.filter && g.wrap == texture.wrap) return &g;
        const GLenum format = texture.Format() == TextureFormat::R8 ? GL_RED : GL_RGBA;
        const GLenum internal = texture.Format() == TextureFormat::R8 ? GL_R8 : GL_RGBA8;
        if (g.id == 0) GLC(glGenTextures(1, &g.id));
        BindTexture(g.id);
        RectInt region = writable.TakeDirtyRegion();
        const int w = texture.Width(), h = texture.Height(), bpp = texture.BytesPerPixel();
        if (fresh || region.Empty()) region = {0, 0, w, h};
        region.x = std::clamp(region.x, 0, w);
        region.y = std::clamp(region.y, 0, h);
        region.width = std::clamp(region.width, 0, w - region.x);
        region.height = std::clamp(region.height, 0, h - region.y);
        // Rows of the region, bottom first, out of the top-first picture.
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(region.width) * static_cast<std::size_t>(region.height) * static_cast<std::size_t>(bpp));
        for (int r = 0; r < region.height; ++r) {
            const int pictureRow = h - 1 - (region.y + r);
            std::memcpy(rows.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(region.width * bpp),
                        texture.Pixels().data() + (static_cast<std::size_t>(pictureRow) * static_cast<std::size_t>(w) + static_cast<std::size_t>(region.x)) * static_cast<std::size_t>(bpp),
                        static_cast<std::size_t>(region.width * bpp));
        }
        if (fresh) {
            GLC(glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, rows.data()));
        } else if (!region.Empty()) {
            GLC(glTexSubImage2D(GL_TEXTURE_2D, 0, region.x, region.y, region.width, region.height, format, GL_UNSIGNED_BYTE, rows.data()));
        }
        const GLint filter = texture.filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
        const GLint wrap = texture.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        GLC(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter));
        GLC(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter));
        GLC(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap));
        GLC(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap));
        g.width = w;
        g.height = h;
        g.format = texture.Format();
        g.filter = texture.filter;
        g.wrap = texture.wrap;
        g.version = texture.Version();
        ++_stats.uploads;
        return &g;
    }

    void DeleteMesh(GpuMesh& m) {
        if (_boundVao == m.vao) _boundVao = 0;
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }

    void EnsureResolve(int w, int h) {
        if (_resolve.fbo && _resolve.width == w && _resolve.height == h) return;
        DeleteResolve();
        _resolve.width = w;
        _resolve.height = h;
        GLC(glGenRenderbuffers(1, &_resolve.color));
        GLC(glBindRenderbuffer(GL_RENDERBUFFER, _resolve.color));
        GLC(glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h));
        GLC(glGenFramebuffers(1, &_resolve.fbo));
        GLC(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolve.fbo));
        GLC(glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _resolve.color));
        if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("[GlDevice] the target for reading the multisampled frame back is incomplete");
    }

    void DeleteResolve() {
        if (!_resolve.fbo) return;
        glDeleteFramebuffers(1, &_resolve.fbo);
        glDeleteRenderbuffers(1, &_resolve.color);
        _resolve = {};
    }

    void EnsureOffscreen(int w, int h) {
        if (_offscreen.fbo && _offscreen.width == w && _offscreen.height == h && _offscreen.samples == _targetSamples) return;
        DeleteOffscreen();
        _offscreen.width = w;
        _offscreen.height = h;
        _offscreen.samples = _targetSamples;
        GLC(glGenTextures(1, &_offscreen.color));
        BindTexture(_offscreen.color);
        GLC(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
        GLC(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
        GLC(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));
        GLC(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        GLC(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
        const GLsizei samples = _offscreen.samples;
        GLC(glGenRenderbuffers(1, &_offscreen.depth));
        GLC(glBindRenderbuffer(GL_RENDERBUFFER, _offscreen.depth));
        GLC(glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h));
        GLC(glGenFramebuffers(1, &_offscreen.fbo));
        BindFramebuffer(_offscreen.fbo);
        GLC(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _offscreen.color, 0));
        if (samples == 0) {
            GLC(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _offscreen.depth));
            _offscreen.drawFbo = _offscreen.fbo;
        } else {
            // Drawn with the target's samples, then resolved into the texture at the end.
            GLC(glGenRenderbuffers(1, &_offscreen.msColor));
            GLC(glBindRenderbuffer(GL_RENDERBUFFER, _offscreen.msColor));
            GLC(glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h));
            GLC(glGenFramebuffers(1, &_offscreen.drawFbo));
            BindFramebuffer(_offscreen.drawFbo);
            GLC(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _offscreen.msColor));
            GLC(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _offscreen.depth));
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("[GlDevice] the offscreen target for the grey-scale effect is incomplete");
    }

    void DeleteOffscreen() {
        if (!_offscreen.fbo) return;
        if (_boundTexture == _offscreen.color) _boundTexture = 0;
        if (_offscreen.drawFbo != _offscreen.fbo) {
            glDeleteFramebuffers(1, &_offscreen.drawFbo);
            glDeleteRenderbuffers(1, &_offscreen.msColor);
        }
        glDeleteFramebuffers(1, &_offscreen.fbo);
        glDeleteTextures(1, &_offscreen.color);
        glDeleteRenderbuffers(1, &_offscreen.depth);
        _offscreen = {};
    }

    // --- state cache: each setter skips a change that is already in place -----------
    bool UseProgram(Program& p) {
        if (_boundProgram == p.id) return false;
        _boundProgram = p.id;
        GLC(glUseProgram(p.id));
        ++_stats.stateChanges;
        return true;
    }
    void BindVao(GLuint vao) {
        if (_boundVao == vao) return;
        _boundVao = vao;
        GLC(glBindVertexArray(vao));
        ++_stats.stateChanges;
    }
    void BindTexture(GLuint id) {
        if (_boundTexture == id) return;
        _boundTexture = id;
        GLC(glBindTexture(GL_TEXTURE_2D, id));
        ++_stats.stateChanges;
    }
    void BindFramebuffer(GLuint fbo) {
        if (_boundFbo == fbo) return;
        _boundFbo = fbo;
        GLC(glBindFramebuffer(GL_FRAMEBUFFER, fbo));
        ++_stats.stateChanges;
    }
    void SetBlend(Blend b) {
        if (_blend == static_cast<int>(b)) return;
        _blend = static_cast<int>(b);
        if (b == Blend::Off) {
            GLC(glDisable(GL_BLEND));
        } else {
            GLC(glEnable(GL_BLEND));
            // Straight alpha; the target's alpha gathers coverage.
            GLC(glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA));
        }
        ++_stats.stateChanges;
    }
    void SetDepth(bool test, bool write) {
        const int state = (test ? 1 : 0) | (write ? 2 : 0);
        if (_depth == state) return;
        _depth = state;
        if (test) GLC(glEnable(GL_DEPTH_TEST));
        else GLC(glDisable(GL_DEPTH_TEST));
        GLC(glDepthFunc(GL_LESS));
        GLC(glDepthMask(write ? GL_TRUE : GL_FALSE));
        ++_stats.stateChanges;
    }
    // Back faces are skipped: meshes are closed and wound counter-clockwise seen from
    // outside, which the left-handed view shows clockwise on the screen.
    void SetCull(bool on) {
        if (_cull == (on ? 1 : 0)) return;
        _cull = on ? 1 : 0;
        if (on) {
            GLC(glEnable(GL_CULL_FACE));
            GLC(glCullFace(GL_BACK));
            GLC(glFrontFace(GL_CW));
        } else {
            GLC(glDisable(GL_CULL_FACE));
        }
        ++_stats.stateChanges;
    }
    void SetStencil(Stencil s) {
        if (_stencil == static_cast<int>(s)) return;
        _stencil = static_cast<int>(s);
        if (s == Stencil::Off) {
            GLC(glDisable(GL_STENCIL_TEST));
        } else {
            GLC(glEnable(GL_STENCIL_TEST));
            GLC(glStencilMask(0xFF));
            if (s == Stencil::Mark) {
                GLC(glStencilFunc(GL_ALWAYS, 1, 0xFF));
                GLC(glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE));
            } else {
                GLC(glStencilFunc(GL_NOTEQUAL, 1, 0xFF));
                GLC(glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP));
            }
        }
        ++_stats.stateChanges;
    }

    GlDeviceOptions _options;
    bool _es = false;
    bool _abandoned = false;
    Program _mesh[32];
    Program _placeholder, _outline, _grey, _draw2D;
    GLuint _emptyVao = 0, _vao2D = 0, _vbo2D = 0, _ibo2D = 0, _white = 0;
    std::unordered_map<std::uint64_t, GpuMesh> _meshes;
    std::unordered_map<std::uint64_t, GpuTexture> _textures;
    struct Offscreen {
        // fbo holds the texture the composite samples; drawFbo is what the camera draws
        // into: the same one, or a multisampled one resolved into it.
        GLuint fbo = 0, color = 0, depth = 0, drawFbo = 0, msColor = 0;
        int width = 0, height = 0, samples = 0;
    } _offscreen;
    struct Resolve {
        GLuint fbo = 0, color = 0;
        int width = 0, height = 0;
    } _resolve;
    int _targetSamples = 0;
    bool _offscreenPass = false;
    GpuCameraPass _pass;
    Matrix4x4 _viewProjection{1.0f};
    Vector2Int _size{0, 0};
    GLuint _target = 0;
    std::uint64_t _frame = 0;
    GpuStats _stats;
    // The state cache (-1: unknown, so the first setter always sends).
    GLuint _boundProgram = 0, _boundVao = 0, _boundTexture = 0, _boundFbo = 0;
    int _blend = -1, _depth = -1, _stencil = -1, _cull = -1;
};

const bool s_registered = [] {
    GpuDevice::RegisterFactory("gl", [](Platform&) { return CreateGlDevice(); });
    return true;
}();

}  // namespace

std::unique_ptr<GpuDevice> CreateGlDevice(const GlDeviceOptions& options) {
    // The platform promised a current context; one that answers no version is not usable.
    if (!glGetString(GL_VERSION)) {
        Log::Error("[GlDevice] no current context; the device cannot be made");
        return nullptr;
    }
    return std::make_unique<GlDevice>(options);
}

}  // namespace Backends
