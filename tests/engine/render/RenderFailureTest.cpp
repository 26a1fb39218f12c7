// Content that cannot be used never takes the frame down: a broken mesh, texture or
// shader gives an error line naming it and a magenta stand-in where it would be.
#include "backends/gl/GlDevice.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "tests/support/RenderScenes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Engine;
using namespace TestSupport;

namespace {

void Write(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// A warning or error line holding every part.
bool AnyLineHas(const LogCapture& log, const std::vector<std::string>& parts) {
    for (const auto& entry : log.Entries()) {
        if (entry.level == LogLevel::Info) continue;
        const std::string& line = entry.text;
        bool all = true;
        for (const auto& p : parts) all = all && line.find(p) != std::string::npos;
        if (all) return true;
    }
    return false;
}

struct BrokenCase {
    const char* name;
    // Files to write under the content root.
    std::vector<std::pair<std::string, std::string>> files;
    // What the cube in the middle of the picture is drawn with.
    const char* mesh;      // resource path of a mesh, or nullptr for a cube made in code
    const char* material;  // resource path of a material, or nullptr for a plain lit one
    std::vector<std::string> logged;  // parts of one error line
};

class BrokenContent : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenContent, IsLoggedAndDrawnMagenta) {
    const BrokenCase& c = GetParam();
    TempFolder root;
    for (const auto& [path, bytes] : c.files) Write(root.Path() / path, bytes);
    LogCapture log;
    HeadlessEngine h({160, 90}, root.Path().string());
    AddCameraAndLight({0, 1.5f, -4}, {0, 0.5f, 0});
    auto& resources = h.engine->GetResources();
    std::shared_ptr<Mesh> mesh = c.mesh ? resources.Load<Mesh>(c.mesh) : Mesh::MakeCube();
    ASSERT_NE(mesh, nullptr);
    std::shared_ptr<Material> material = c.material ? resources.Load<Material>(c.material) : LitMaterial(Hex(0x6AAA4B));
    ASSERT_NE(material, nullptr);
    AddShape("Thing", mesh, material, {0, 0.5f, 0});
    h.engine->Step();
    const Image frame = h.Renderer().ReadFrame();
    EXPECT_TRUE(Near(PixelAt(frame, {0, 0.5f, 0}), kMagenta)) << c.name;
    EXPECT_TRUE(AnyLineHas(log, c.logged)) << c.name;
}

const std::string kJunk = "glTF\x02\x00\x00\x00 this is not a model";

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenContent,
    ::testing::Values(
        BrokenCase{"damaged_mesh", {{"Models/Broken.glb", kJunk}}, "Models/Broken", nullptr, {"Models/Broken", "placeholder"}},
        BrokenCase{"mesh_with_bad_indices",
                   {{"Models/Bad.gltf",
                     R"({"asset":{"version":"2.0"},"nodes":[{"mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],
                        "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},{"bufferView":1,"componentType":5121,"count":3,"type":"SCALAR"}],
                        "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":3}],
                        "buffers":[{"byteLength":40,"uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAEJAA=="}]})"}},
                   "Models/Bad", nullptr, {"Models/Bad", "outside the 3 vertices"}},
        BrokenCase{"damaged_texture",
                   {{"Pictures/Bad.png", "\x89PNG\r\n\x1a\n broken"},
                    {"Stuff/Tex.material", R"({"Shader": "Unlit", "MainTexture": {"$asset": "Pictures/Bad"}})"}},
                   nullptr, "Stuff/Tex", {"Stuff/Tex", "Pictures/Bad"}},
        BrokenCase{"missing_texture",
                   {{"Stuff/Tex.material", R"({"MainTexture": {"$asset": "Pictures/Nowhere"}})"}},
                   nullptr, "Stuff/Tex", {"Stuff/Tex", "Pictures/Nowhere"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BrokenContent, AMaterialDocumentWithAWrongFieldNamesTheFileAndTheField) {
    TempFolder root;
    Write(root.Path() / "Stuff/Odd.material", R"({"Shader": "Shiny"})");
    LogCapture log;
    HeadlessEngine h({64, 64}, root.Path().string());
    EXPECT_EQ(h.engine->GetResources().Load<Material>("Stuff/Odd"), nullptr);
    EXPECT_TRUE(AnyLineHas(log, {"Stuff/Odd", "Shader"}));
}

TEST(BrokenContent, AShaderThatDoesNotCompileIsNamedAndItsDrawsAreMagenta) {
    LogCapture log;
    HeadlessEngine h({160, 90});
    Backends::GlDeviceOptions options;
    options.shaderSources["Mesh.frag"] = "this is not GLSL";
    h.Renderer().UseDevice(Backends::CreateGlDevice(options));
    AddCameraAndLight({0, 1.5f, -4}, {0, 0.5f, 0});
    AddShape("Thing", Mesh::MakeCube(), LitMaterial(Hex(0x6AAA4B)), {0, 0.5f, 0});
    h.engine->Step();
    EXPECT_TRUE(Near(PixelAt(h.Renderer().ReadFrame(), {0, 0.5f, 0}), kMagenta));
    EXPECT_TRUE(AnyLineHas(log, {"Mesh.frag", "does not compile"}));
}

}  // namespace
