// glTF reading: a good file gives its nodes, colours and clips; each kind of broken file
// is refused with the place and the fault, never read out of bounds.
#include "engine/render/Model.h"

#include "engine/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

#include <cstring>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Packs three bytes into 24 bits and writes them as four 6-bit characters: {0, 1, 2} gives n = 258
// and the text AAEC. A last group with one byte ends in two '=' signs, one with two bytes in a
// single '='.
std::string Base64(const std::vector<std::uint8_t>& bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Bytes past the end count as 0. Each index is tested before it is read, so a short last
        // group stays within the vector.
        const std::uint32_t n = (bytes[i] << 16) | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) | (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += table[(n >> 18) & 63];
        out += table[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? table[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? table[n & 63] : '=';
    }
    return out;
}

// One triangle (three float positions, then three byte indices), a berry material and a
// two-key rotation clip "Open" on its node; the fields let a case break one thing.
struct GltfCase {
    // Also used as the test name, so only letters, digits and underscores will do.
    const char* name;
    // The third of the byte indices; 0 to 2 are valid for a triangle.
    std::uint8_t thirdIndex = 2;
    // The count stated in the JSON only. The buffer keeps its three positions, so 4 claims 48
    // bytes from a view of 36.
    int positionCount = 3;
    // The stated length of the position view; the whole buffer is 80 bytes.
    int viewLength = 36;
    // Pasted into the JSON as it stands, so it must be a valid array. The file has a single node,
    // so "[0]" makes it its own child.
    const char* children = "[]";
    int meshIndex = 0;
    const char* error = nullptr;  // part of the message, or nullptr for a good file
};

std::string MakeGltf(const GltfCase& c) {
    // 36 bytes of positions, 4 for the three indices and one byte of padding, 8 for two key times
    // and 32 for two rotations: 80 in all. The padding puts the floats that follow on a multiple
    // of four. The byteOffset values in the JSON repeat these positions and must change with them.
    std::vector<std::uint8_t> buffer(36 + 4 + 8 + 32);
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::memcpy(buffer.data(), positions, 36);
    buffer[36] = 0;
    buffer[37] = 1;
    buffer[38] = c.thirdIndex;
    const float times[2] = {0, 0.5f};
    std::memcpy(buffer.data() + 40, times, 8);
    // Two quaternions in x, y, z, w order: no rotation, then 90 degrees about x, since 0.7071 is
    // the sine and cosine of 45 degrees.
    const float rotations[8] = {0, 0, 0, 1, 0.7071f, 0, 0, 0.7071f};
    std::memcpy(buffer.data() + 48, rotations, 32);
    return std::string(R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
      "nodes": [{"name": "Lid", "mesh": )") + std::to_string(c.meshIndex) + R"(, "translation": [1, 2, 3], "children": )" + c.children + R"(}],
      "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
      "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [0.8235, 0.3294, 0.3529, 1]}}],
      "animations": [{"name": "Open", "channels": [{"sampler": 0, "target": {"node": 0, "path": "rotation"}}],
                      "samplers": [{"input": 2, "output": 3}]}],
      "accessors": [
        {"bufferView": 0, "componentType": 5126, "count": )" + std::to_string(c.positionCount) + R"(, "type": "VEC3", "min": [0,0,0], "max": [1,1,0]},
        {"bufferView": 1, "componentType": 5121, "count": 3, "type": "SCALAR"},
        {"bufferView": 2, "componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [0.5]},
        {"bufferView": 3, "componentType": 5126, "count": 2, "type": "VEC4"}],
      "bufferViews": [
        {"buffer": 0, "byteOffset": 0, "byteLength": )" + std::to_string(c.viewLength) + R"(},
        {"buffer": 0, "byteOffset": 36, "byteLength": 3},
        {"buffer": 0, "byteOffset": 40, "byteLength": 8},
        {"buffer": 0, "byteOffset": 48, "byteLength": 32}],
      "buffers": [{"byteLength": )" + std::to_string(buffer.size()) + R"(, "uri": "data:application/octet-stream;base64,)" +
           Base64(buffer) + R"("}]})";
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

class GltfFiles : public ::testing::TestWithParam<GltfCase> {};

TEST_P(GltfFiles, AreReadOrRefusedWithTheFault) {
    const GltfCase& c = GetParam();
    const auto bytes = Bytes(MakeGltf(c));
    // Without an expected error the file must parse, and its contents are checked. The return
    // keeps the good case out of the part that expects a refusal.
    if (!c.error) {
        auto model = Model::Parse(bytes, "Models/Tri", "");
        ASSERT_EQ(model->nodes.size(), 1u);
        const ModelNode& n = model->nodes[0];
        EXPECT_EQ(n.name, "Lid");
        // z is mirrored into the engine's left-handed space.
        EXPECT_EQ(n.position, Vector3(1, 2, -3));
        ASSERT_TRUE(n.mesh);
        EXPECT_EQ(n.mesh->indices.size(), 3u);
        EXPECT_EQ(n.mesh->positions[1], Vector3(1, 0, 0));
        // The base colour of the material ends up as one colour per vertex, which is why three are
        // expected though the file has no colour attribute.
        ASSERT_EQ(n.mesh->colors.size(), 3u);
        EXPECT_NEAR(n.mesh->colors[0].r, 0.8235f, 1e-4f);
        const ModelClip* open = model->FindClip("Open");
        ASSERT_NE(open, nullptr);
        // The length of the clip is the time of its last key.
        EXPECT_FLOAT_EQ(open->length, 0.5f);
        ASSERT_EQ(open->channels.size(), 1u);
        EXPECT_EQ(open->channels[0].path, eModelChannelPath::Rotation);
        // A quarter turn about x: mirrored, its x part changes sign.
        EXPECT_NEAR(open->channels[0].values[1].x, -0.7071f, 1e-4f);
        EXPECT_EQ(model->Flatten()->positions.size(), 3u);
        return;
    }
    try {
        Model::Parse(bytes, "Models/Tri", "");
        FAIL() << "accepted " << c.name;
    } catch (const ResourceError& e) {
        // The message must name the model as well as the fault. An exception of another type is
        // not caught here and fails the test.
        const std::string what = e.what();
        EXPECT_NE(what.find("Model 'Models/Tri'"), std::string::npos) << what;
        EXPECT_NE(what.find(c.error), std::string::npos) << what;
    }
}

// Each case names only the fields it changes; the others keep the defaults of a good file, so the
// refusal can be traced to one cause.
INSTANTIATE_TEST_SUITE_P(
    Cases, GltfFiles,
    ::testing::Values(GltfCase{.name = "good"},
                      GltfCase{.name = "index_outside_vertices", .thirdIndex = 7, .error = "index 7 at 2 is outside the 3 vertices"},
                      GltfCase{.name = "accessor_past_view", .positionCount = 4, .viewLength = 36, .error = "runs past the end of its buffer view"},
                      GltfCase{.name = "view_past_buffer", .viewLength = 400, .error = "runs past the end of its buffer"},
                      GltfCase{.name = "node_cycle", .children = "[0]", .error = "appears twice"},
                      GltfCase{.name = "missing_mesh", .meshIndex = 3, .error = "mesh 3 does not exist"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GltfFiles, TextThatIsNotGltfIsRefused) {
    // The last text is well-formed JSON, so it must be refused for its version, not for its
    // syntax.
    for (const char* text : {"", "{", "not a model", "{\"asset\": {\"version\": \"1.0\"}}"}) {
        EXPECT_THROW(Model::Parse(Bytes(text), "Models/Junk", ""), ResourceError) << text;
    }
}

TEST(GltfFiles, CommittedModelsLoadWithTheirClips) {
    struct Expect {
        const char* name;
        const char* clip;  // nullptr: none needed
        const char* part;  // a node the clip moves
    };
    // The entries without a clip are only parsed and checked for size.
    for (const Expect& e : {Expect{"Chest", "Open", "Lid"}, Expect{"Door", "Open", "Panel"}, Expect{"Sauropod", "Idle", "Tail"},
                            Expect{"Theropod", nullptr, nullptr}, Expect{"Triceratops", nullptr, nullptr}, Expect{"Room", nullptr, nullptr}}) {
        const std::string file = std::string(TAMARISK_CONTENT) + "/Resources/Models/" + e.name + ".glb";
        FILE* f = std::fopen(file.c_str(), "rb");
        ASSERT_NE(f, nullptr) << file;
        std::vector<std::uint8_t> bytes;
        // ch is an int so that EOF stays distinct from the byte 0xFF; a char could end the loop in
        // the middle of the file.
        for (int ch; (ch = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(ch));
        std::fclose(f);
        auto model = Model::Parse(bytes, e.name, "");
        EXPECT_GT(model->Flatten()->indices.size(), 30u) << e.name;
        if (!e.clip) continue;
        const ModelClip* clip = model->FindClip(e.clip);
        ASSERT_NE(clip, nullptr) << e.name;
        EXPECT_GT(clip->length, 0.0f);
        ASSERT_FALSE(clip->channels.empty());
        // A channel refers to its node by index into model->nodes. Only the first channel is
        // looked at, so it must be one that moves the named part.
        EXPECT_EQ(model->nodes[static_cast<std::size_t>(clip->channels[0].node)].name, e.part);
    }
}

TEST(GltfFiles, InstantiateBuildsTheModelsPartsAsNodes) {
    // Must exist before Instantiate, which creates nodes and components.
    Engine::Engine engine;
    const std::string file = std::string(TAMARISK_CONTENT) + "/Resources/Models/Chest.glb";
    FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<std::uint8_t> bytes;
    for (int ch; (ch = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(ch));
    std::fclose(f);
    auto model = Model::Parse(bytes, "Models/Chest", "");
    auto material = std::make_shared<Material>();
    Node* root = model->Instantiate(nullptr, material, "Chest");
    // The path starts below root: the model's own Chest part is a child of the returned node and
    // has the lid as its child.
    Node* lid = root->Find("Chest/Lid");
    ASSERT_NE(lid, nullptr);
    ASSERT_NE(lid->GetComponent<MeshFilter>(), nullptr);
    // The renderer holds the very material passed in, not a copy, so the pointers are equal.
    EXPECT_EQ(lid->GetComponent<MeshRenderer>()->GetSharedMaterial(), material);
    // The lid's pivot is on the chest's back top edge (Blender's +Y is the engine's +Z).
    EXPECT_NEAR(lid->LocalPosition().y, 0.64f, 1e-4f);
    EXPECT_NEAR(lid->LocalPosition().z, 0.4f, 1e-4f);
}

TEST(GltfFiles, ExternalBuffersAreReadOnlyFromTheModelsOwnFolder) {
    TestSupport::TempFolder root;
    std::filesystem::create_directories(root.Path() / "Models" / "Parts");
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // Both files hold the same valid 36 bytes. The refusals below can therefore only come from
    // where a file lies, not from what is in it.
    for (const auto& file : {root.Path() / "secret.bin", root.Path() / "Models" / "Parts" / "tri.bin"})
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(positions), sizeof positions);
    // The smallest file that needs an outside buffer: one node and one mesh with positions and no
    // indices. The uri goes into the JSON unescaped.
    auto gltf = [](const std::string& uri) {
        const std::string text = R"({"asset": {"version": "2.0"}, "nodes": [{"mesh": 0}], "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
            "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}],
            "bufferViews": [{"buffer": 0, "byteLength": 36}], "buffers": [{"byteLength": 36, "uri": ")" + uri + R"("}]})";
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    const std::string folder = (root.Path() / "Models").string();
    // A subfolder of the model's folder is allowed, so the rule is not limited to files right
    // beside the model.
    EXPECT_EQ(Model::Parse(gltf("Parts/tri.bin"), "Models/Tri", folder)->Flatten()->positions.size(), 3u);
    // Three ways out of the folder: straight up, by an absolute path, and down into Parts first.
    // The last one starts with an allowed folder, so the path has to be judged by where it ends,
    // not by how it begins.
    for (const std::string& uri : std::vector<std::string>{"../secret.bin", (root.Path() / "secret.bin").string(), "Parts/../../secret.bin"})
        EXPECT_THROW(Model::Parse(gltf(uri), "Models/Tri", folder), ResourceError) << uri;
}

}  // namespace
