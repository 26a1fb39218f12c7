// Small scenes for the renderer's tests and benchmarks: an engine on the headless
// platform, a camera, a light, ground and a few palette-coloured shapes.
#pragma once

#include "backends/gl/HeadlessPlatform.h"
#include "engine/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Mesh.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace TestSupport {

// The art direction's palette.
inline Engine::Color Hex(unsigned rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1.0f};
}

struct HeadlessEngine {
    Backends::HeadlessPlatform* platform = nullptr;
    std::unique_ptr<Engine::Engine> engine;

    explicit HeadlessEngine(Engine::Vector2Int size, std::string contentRoot = TAMARISK_CONTENT "/Resources", int samples = 4) {
        auto p = std::make_unique<Backends::HeadlessPlatform>(size, false, samples);
        platform = p.get();
        engine = std::make_unique<Engine::Engine>(Engine::EngineSettings{.contentRoot = std::move(contentRoot)}, std::move(p));
    }
    Engine::Renderer& Renderer() { return engine->GetRenderer(); }
};

inline std::shared_ptr<Engine::Material> LitMaterial(Engine::Color colour) {
    auto m = std::make_shared<Engine::Material>();
    m->MainColor = colour;
    return m;
}

// A node drawing the mesh with the material, placed and scaled.
inline Engine::Node* AddShape(const std::string& name, std::shared_ptr<Engine::Mesh> mesh, std::shared_ptr<Engine::Material> material,
                              Engine::Vector3 position, Engine::Vector3 scale = {1, 1, 1}, Engine::Vector3 euler = {0, 0, 0},
                              Engine::Node* parent = nullptr) {
    Engine::Node* node = Engine::Node::Create(name, parent);
    node->SetLocalPosition(position);
    node->SetLocalScale(scale);
    node->SetLocalEulerAngles(euler);
    node->AddComponent<Engine::MeshFilter>()->SharedMesh = std::move(mesh);
    node->AddComponent<Engine::MeshRenderer>()->Materials = {std::move(material)};
    return node;
}

// A camera looking at the origin from the front, above; and a warm light from the upper left.
inline Engine::Camera* AddCameraAndLight(Engine::Vector3 position = {0, 3.5f, -7}, Engine::Vector3 target = {0, 0.5f, 0}) {
    Engine::Node* cam = Engine::Node::Create("Main Camera");
    cam->SetTag(std::string(Engine::Camera::MainCameraTag));
    cam->SetLocalPosition(position);
    cam->LookAt(target);
    auto* camera = cam->AddComponent<Engine::Camera>();
    camera->FieldOfView = 45;
    Engine::Node* sun = Engine::Node::Create("Sun");
    sun->SetLocalEulerAngles({50, 30, 0});
    sun->AddComponent<Engine::Light>();
    return camera;
}

// A sand floor with a clay cube, a berry one and a violet one, one behind another.
inline void AddStillLife() {
    auto cube = Engine::Mesh::MakeCube();
    AddShape("Ground", cube, LitMaterial(Hex(0xE8C27A)), {0, -0.05f, 0}, {8, 0.1f, 8});
    AddShape("Clay", cube, LitMaterial(Hex(0xC9713F)), {-1.6f, 0.5f, 0.5f}, {1, 1, 1}, {0, 25, 0});
    AddShape("Berry", cube, LitMaterial(Hex(0xD2545A)), {0.2f, 0.4f, -1.2f}, {0.8f, 0.8f, 0.8f}, {0, -15, 0});
    AddShape("Violet", cube, LitMaterial(Hex(0x8D6CC4)), {1.6f, 0.75f, 1.2f}, {1.2f, 1.5f, 1.2f}, {0, 40, 0});
}

}  // namespace TestSupport

namespace TestSupport {

// The pixel of the frame where the main camera sees a world point.
inline Engine::Color32 PixelAt(const Engine::Image& frame, Engine::Vector3 world) {
    const Engine::Vector3 s = Engine::Camera::Main()->WorldToScreenPoint(world);
    const int x = std::clamp(static_cast<int>(s.x), 0, frame.width - 1);
    const int y = std::clamp(frame.height - 1 - static_cast<int>(s.y), 0, frame.height - 1);
    return frame.At(x, y);
}

inline bool Near(Engine::Color32 a, Engine::Color32 b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline constexpr Engine::Color32 kMagenta{255, 0, 255, 255};

}  // namespace TestSupport
