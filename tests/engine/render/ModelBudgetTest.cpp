// Hostile glTF files made for the occasion in a fresh content root and loaded through the
// store's model and mesh loaders: JSON nested without end, accessors shared until they
// make millions of vertices, and messages that would quote megabytes of the file.
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/render/Model.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/Resources.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Engine;

namespace {

class ModelBudgetTest : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(folder.Path() / "Models");
        std::ofstream(folder.Path() / "Models" / name, std::ios::binary) << bytes;
    }
    std::string LoadError(const std::string& path) {
        try {
            resources.LoadOrThrow<Model>(path);
        } catch (const ResourceError& e) {
            return e.what();
        }
        return "(loaded)";
    }

    TestSupport::TempFolder folder{"tamarisk-model-budget"};
    Engine::Engine engine{EngineSettings{.contentRoot = folder.Path()}};
    Resources& resources = engine.GetResources();
};

// `vertices` float positions as a data URI, one accessor over all of them, and the given
// meshes and nodes.
std::string Gltf(int vertices, const std::string& meshes, const std::string& nodes, const std::string& extra = {}) {
    const std::size_t bytes = static_cast<std::size_t>(vertices) * 12;
    // Zero bytes are "AAAA" in base64.
    const std::string uri = "data:application/octet-stream;base64," + std::string(bytes / 3 * 4, 'A');
    return R"({"asset": {"version": "2.0")" + extra + R"(}, "nodes": )" + nodes + R"(, "meshes": )" + meshes +
           R"(, "accessors": [{"bufferView": 0, "componentType": 5126, "count": )" + std::to_string(vertices) +
           R"(, "type": "VEC3"}], "bufferViews": [{"buffer": 0, "byteLength": )" + std::to_string(bytes) +
           R"(}], "buffers": [{"byteLength": )" + std::to_string(bytes) + R"(, "uri": ")" + uri + R"("}]})";
}

std::string Repeated(const std::string& item, int count) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) out += (i ? "," : "") + item;
    return out + "]";
}

std::string Glb(const std::string& json) {
    std::string padded = json;
    while (padded.size() % 4) padded += ' ';
    auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    return "glTF" + u32(2) + u32(static_cast<std::uint32_t>(20 + padded.size())) + u32(static_cast<std::uint32_t>(padded.size())) +
           "JSON" + padded;
}

}  // namespace

TEST_F(ModelBudgetTest, JsonNestedWithoutEndNeverReachesTheGltfReader) {
    const std::string extras = R"(, "extras": )" + std::string(200'000, '[') + std::string(200'000, ']');
    const std::string text = Gltf(3, R"([{"primitives": [{"attributes": {"POSITION": 0}}]}])", R"([{"mesh": 0}])", extras);
    Write("Deep.gltf", text);
    Write("DeepBinary.glb", Glb(text));
    // The asset object is the second level: the bracket that goes past 64 is the 63rd.
    const std::size_t at = text.find('[') + 62;
    EXPECT_EQ(LoadError("Models/Deep"),
              "Model 'Models/Deep' at byte " + std::to_string(at) + ": arrays and objects are nested more than 64 levels deep");
    EXPECT_EQ(LoadError("Models/DeepBinary"), "Model 'Models/DeepBinary' at byte " + std::to_string(20 + at) +
                                                  ": arrays and objects are nested more than 64 levels deep");
}

// One accessor of 999 vertices named by 300 primitives: 1.5 MB of file, almost 300,000
// vertices, counted before any is read.
TEST_F(ModelBudgetTest, VerticesAreCountedOverSharedAccessors) {
    Write("Shared.gltf", Gltf(999, "[{\"primitives\": " + Repeated(R"({"attributes": {"POSITION": 0}})", 300) + "}]",
                              R"([{"mesh": 0}])"));
    EXPECT_EQ(LoadError("Models/Shared"),
              "Model 'Models/Shared' at mesh 0 primitive 262 POSITION: the model would hold more than 262144 vertices "
              "(261738 so far and 999 more)");
}

// A mesh within the budget used by 300 nodes loads as a model (the nodes share it) but
// not as one flattened mesh, which would copy it 300 times: that gives the placeholder.
TEST_F(ModelBudgetTest, FlatteningCountsAMeshOncePerNode) {
    Write("Forest.gltf", Gltf(999, R"([{"primitives": [{"attributes": {"POSITION": 0}}]}])", Repeated(R"({"mesh": 0})", 300)));
    EXPECT_EQ(resources.LoadOrThrow<Model>("Models/Forest")->nodes.size(), 300u);
    LogCapture capture;
    const auto mesh = resources.LoadOrThrow<Mesh>("Models/Forest");
    EXPECT_TRUE(mesh->isPlaceholder);
    EXPECT_EQ(capture.Lines(LogLevel::Error),
              std::vector<std::string>{"Model 'Models/Forest': its meshes, placed at every node that uses them, would make "
                                       "more than 262144 vertices or 786432 indices; drawn as the placeholder"});
}

// A data URI one byte short of its buffer: the reader's message quotes the URI, which is
// cut to a short excerpt instead of megabytes in a log line.
TEST_F(ModelBudgetTest, ErrorsQuoteABoundedExcerptOfTheFile) {
    std::string text = Gltf(200'000, R"([{"primitives": [{"attributes": {"POSITION": 0}}]}])", R"([{"mesh": 0}])");
    const std::string declared = R"("buffers": [{"byteLength": 2400000)";
    text.replace(text.find(declared), declared.size(), R"("buffers": [{"byteLength": 2400001)");
    Write("Short.gltf", text);
    const std::string error = LoadError("Models/Short");
    EXPECT_EQ(error.rfind("Model 'Models/Short': not a glTF 2.0 file (", 0), 0u) << error.substr(0, 400);
    EXPECT_LT(error.size(), 500u);
    EXPECT_NE(error.find("bytes in all)"), std::string::npos) << error;
}
