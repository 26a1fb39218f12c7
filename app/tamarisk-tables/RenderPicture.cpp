// render-icon MODEL OUT.png [--studio | --silhouette] [--size N] [--content ROOT]: a picture of
// one model by the engine's own renderer, headless.
//   icon (default, 256 px): the three-quarter view of the item icons (30 degrees down,
//     35 degrees round, a narrow lens), flat shading, warm key light from the upper left,
//     a 6 px ink outline (at 256 px, scaled with the size), transparent background;
//   --studio (512 px): the same view, smooth shading, a soft light with a bright ambient,
//     on a plain warm backdrop;
//   --silhouette (96 px): the model solid ink on paper, the art direction's check that a
//     target stays nameable drawn black and small.
// MODEL is a mesh under the content root ("Models/Stage01/Apple").
#include "Verb.h"

#include "backends/gl/HeadlessPlatform.h"
#include "engine/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/Resources.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace {

constexpr float kPitch = 30.0f;
constexpr float kYaw = -35.0f;
constexpr float kFieldOfView = 20.0f;
constexpr float kOutlinePixelsAt256 = 6.0f;

Engine::Color Hex(unsigned rgb, float alpha = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

// A copy of the mesh whose normals are averaged over corners that share a place and a
// colour: the faceted model shaded smoothly, its colour borders kept sharp.
std::shared_ptr<Engine::Mesh> SmoothCopy(const Engine::Mesh& source) {
    auto mesh = std::make_shared<Engine::Mesh>(source);
    const auto& p = mesh->positions;
    std::vector<Engine::Vector3> faceSum(p.size(), Engine::Vector3{0, 0, 0});
    for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        const auto a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
        const Engine::Vector3 n = Engine::Math::Cross(p[b] - p[a], p[c] - p[a]);  // area-weighted
        faceSum[a] = faceSum[a] + n;
        faceSum[b] = faceSum[b] + n;
        faceSum[c] = faceSum[c] + n;
    }
    using Key = std::tuple<long, long, long, int, int, int>;
    auto keyOf = [&](std::size_t i) {
        const auto q = [](float v) { return std::lround(v * 10000.0f); };
        const Engine::Color col = mesh->colors.empty() ? Engine::Color::White() : mesh->colors[i];
        const auto c = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
        return Key{q(p[i].x), q(p[i].y), q(p[i].z), c(col.r), c(col.g), c(col.b)};
    };
    std::map<Key, Engine::Vector3> sums;
    for (std::size_t i = 0; i < p.size(); ++i) sums[keyOf(i)] = sums[keyOf(i)] + faceSum[i];
    mesh->normals.resize(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) mesh->normals[i] = Engine::Math::Normalize(sums[keyOf(i)]);
    mesh->MarkChanged();
    return mesh;
}

int RenderIcon(const std::vector<std::string>& args) {
    std::string model, out, content = "content/Resources";
    bool studio = false, silhouette = false;
    int size = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--studio") {
            studio = true;
        } else if (args[i] == "--silhouette") {
            silhouette = true;
        } else if (args[i] == "--size" && i + 1 < args.size()) {
            size = std::atoi(args[++i].c_str());
        } else if (args[i] == "--content" && i + 1 < args.size()) {
            content = args[++i];
        } else if (model.empty()) {
            model = args[i];
        } else if (out.empty()) {
            out = args[i];
        } else {
            model.clear();
            break;
        }
    }
    if (size == 0) size = studio ? 512 : silhouette ? 96 : 256;
    if (model.empty() || out.empty() || size < 16 || size > 4096 || (studio && silhouette)) {
        std::fprintf(stderr, "usage: tamarisk-tables render-icon MODEL OUT.png [--studio | --silhouette] [--size N] [--content ROOT]\n");
        return 1;
    }

    auto platform = std::make_unique<Backends::HeadlessPlatform>(Engine::Vector2Int{size, size});
    if (!platform->Ok()) {
        std::fprintf(stderr, "tamarisk-tables: no headless rendering context for %s\n", out.c_str());
        return 1;
    }
    Engine::Engine engine(Engine::EngineSettings{.contentRoot = content}, std::move(platform));
    std::shared_ptr<Engine::Mesh> mesh = engine.GetResources().Load<Engine::Mesh>(model);
    if (!mesh || mesh->isPlaceholder) {
        std::fprintf(stderr, "tamarisk-tables: %s: no such model under %s\n", model.c_str(), content.c_str());
        return 1;
    }
    if (studio) mesh = SmoothCopy(*mesh);

    auto material = std::make_shared<Engine::Material>();
    material->FlatShading = !studio;
    if (silhouette) {
        material->Shader = Engine::eShaderKind::Unlit;
        material->MainColor = Hex(0x000000);
    }
    Engine::Node* item = Engine::Node::Create("Item");
    item->AddComponent<Engine::MeshFilter>()->SharedMesh = mesh;
    item->AddComponent<Engine::MeshRenderer>()->Materials = {material};
    if (!studio && !silhouette) {
        auto* outline = item->AddComponent<Engine::Outline>();
        outline->OutlineColor = Hex(0x26242E);
        outline->OutlineWidth = kOutlinePixelsAt256 * static_cast<float>(size) / 256.0f;
        outline->OuterWidth = 0;
    }

    // The camera looks at the middle of the model's box from far enough for the whole
    // bounding sphere (and the outline) to fit the narrow lens.
    const Engine::Bounds bounds = mesh->GetBounds();
    const Engine::Vector3 centre = bounds.Center();
    const float radius = Engine::Math::Magnitude(bounds.Size()) * 0.5f;
    // The sphere round the box is larger than the model seen from any side: a margin under 1 still fits.
    const float margin = studio ? 0.9f : 0.86f + 2.0f * kOutlinePixelsAt256 / 256.0f;
    const float distance = radius * margin / std::sin(kFieldOfView * 0.5f * 3.14159265f / 180.0f);
    Engine::Node* cam = Engine::Node::Create("Main Camera");
    cam->SetTag(std::string(Engine::Camera::MainCameraTag));
    cam->SetLocalEulerAngles({kPitch, kYaw, 0});
    cam->SetLocalPosition(centre - cam->Forward() * distance);
    auto* camera = cam->AddComponent<Engine::Camera>();
    camera->FieldOfView = kFieldOfView;
    camera->NearClipPlane = distance * 0.1f;
    camera->FarClipPlane = distance * 4.0f;
    camera->BackgroundColor = studio ? Hex(0xF5EBD7) : silhouette ? Hex(0xFFFDF8) : Hex(0x000000, 0.0f);

    // The key light from the picture's upper left: turned right of the view and down.
    Engine::Node* sun = Engine::Node::Create("Sun");
    sun->SetLocalEulerAngles({studio ? 40.0f : 50.0f, kYaw + 40.0f, 0});
    auto* light = sun->AddComponent<Engine::Light>();
    if (studio) {
        light->Intensity = 0.55f;
        light->SkyAmbient = Hex(0xD8DCE6);
        light->GroundAmbient = Hex(0xC8B8A4);
    }

    engine.Step();
    engine.GetRenderer().RequestScreenshot(out);
    engine.Step();
    if (!std::filesystem::exists(out)) {
        std::fprintf(stderr, "tamarisk-tables: %s: the picture was not written\n", out.c_str());
        return 1;
    }
    return 0;
}

const Tables::TablesVerb s_renderIcon("render-icon",
                                      "render-icon MODEL OUT.png [--studio | --silhouette] [--size N] [--content ROOT]   an item's icon, studio picture or silhouette check",
                                      RenderIcon);

}  // namespace
