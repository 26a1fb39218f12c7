// The showcase's picking corner: a tap casts a ray from the camera, outlines the object it
// hits and bounces it with a tween; a door built from its model swings open on a tap and
// shut on the next. A pick plays PickSound, and OnPicked tells whoever else listens. Taps
// on the interface never reach it: it reads the scene's share of the pointer.
#pragma once

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Model.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Engine {
class AudioClip;
class Camera;
class Node;
}  // namespace Engine

namespace Tamarisk::App {

class ShowcasePicker : public Engine::Behaviour {
public:
    // Empty: the main camera.
    Engine::Ref<Engine::Camera> PickCamera;
    // Layers a tap can pick (bit n for layer n).
    std::uint32_t LayerMask = 0xFFFFFFFFu;
    // How much bigger a picked object grows, and the seconds of the way up (and back).
    float BounceScale = 1.25f;
    float BounceSeconds = 0.12f;

    // The door: made from the model below this node in Awake, with a mesh collider on each
    // part and an animator running the controller ("Open" and "Close" triggers).
    std::shared_ptr<Engine::Model> DoorModel;
    std::shared_ptr<Engine::Material> DoorMaterial;
    std::shared_ptr<Engine::AnimatorController> DoorController;
    Engine::Vector3 DoorPosition{0, 0, 0};
    float DoorYaw = 0;

    // Played at every pick (none: silent).
    std::shared_ptr<Engine::AudioClip> PickSound;

    // Called with the node of every pick.
    std::function<void(Engine::Node*)> OnPicked;

    // Picks what lies under a screen point (pixels from the bottom-left corner), as a tap
    // on the scene does, without asking the interface; returns the node picked, or nullptr.
    Engine::Node* PickAt(const Engine::Vector2& screenPoint);

protected:
    void Awake() override;
    void Update() override;

private:
    void BuildDoor();

    Engine::Ref<Engine::Node> _outlined;
};

}  // namespace Tamarisk::App
