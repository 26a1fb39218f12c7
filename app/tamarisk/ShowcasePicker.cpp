// Tap, ray, outline, bounce; and the door's open and close.
#include "app/tamarisk/ShowcasePicker.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/physics/MeshCollider.h"
#include "engine/core/RefReflection.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Outline.h"
#include "engine/tween/Tween.h"

namespace Tamarisk::App {

using namespace Engine;

// Without a DoorModel no door is built, and picking still works for whatever else in the scene has
// a collider.
void ShowcasePicker::Awake() {
    if (DoorModel) BuildDoor();
}

// Places the door in this node's local space and gives its parts colliders first; the animator
// comes last, because it depends on a controller being set.
void ShowcasePicker::BuildDoor() {
    Node* door = DoorModel->Instantiate(GetNode(), DoorMaterial, "Door");
    door->SetLocalPosition(DoorPosition);
    door->SetLocalEulerAngles({0, DoorYaw, 0});
    // Every part is picked by its own shape, so the swinging panel is hit where it is drawn.
    door->Walk(true, [](const Node& n) {
        if (auto* filter = n.GetComponent<MeshFilter>(); filter && filter->SharedMesh)
            const_cast<Node&>(n).AddComponent<MeshCollider>()->SharedMesh = filter->SharedMesh;
        return true;
    });
    // Without an Animator on the door, PickAt finds none above a tapped part (unless a parent node
    // has one) and outlines and bounces that part alone.
    if (!DoorController) {
        Log::Warning("[ShowcasePicker] '" + GetNode()->Path() + "': the door has no controller; it stays shut");
        return;
    }
    // The door is inactive while the animator is added, so the animator first becomes active with
    // its controller already set.
    door->SetActive(false);
    door->AddComponent<Animator>()->Controller = DoorController;
    door->SetActive(true);
}

void ShowcasePicker::Update() {
    // Only a press the interface left: a tap on a panel or a button is not a pick.
    if (Input::GetSceneButtonDown()) PickAt(Vector2(Input::MousePosition()));
}

Node* ShowcasePicker::PickAt(const Vector2& screenPoint) {
    Camera* camera = PickCamera ? PickCamera.Get() : Camera::Main();
    if (!camera) return nullptr;
    RaycastHit hit;
    if (!Physics::Raycast(camera->ScreenPointToRay({screenPoint, 0.0f}), hit, 1000.0f, LayerMask)) return nullptr;
    Node* picked = hit.node;
    // A door part opens or shuts the whole door; anything else is the picked object itself.
    if (auto* animator = picked->GetComponentInParent<Animator>()) {
        const bool open = animator->IsInState("Open") || animator->IsInState("Opening");
        animator->ResetTrigger(open ? "Open" : "Close");
        animator->SetTrigger(open ? "Close" : "Open");
        picked = animator->GetNode();
    }
    if (_outlined && _outlined.Get() != picked)
        if (auto* old = _outlined->GetComponent<Outline>()) old->SetEnabled(false);
    auto* outline = picked->GetComponent<Outline>();
    if (!outline) outline = picked->AddComponent<Outline>();
    outline->SetEnabled(true);
    _outlined = picked;
    // A bounce already under way finishes first, so the object grows from its own size.
    Tween::KillAll(picked, true);
    Tween::Scale(picked, picked->LocalScale() * BounceScale, BounceSeconds)
        .SetEase(eEaseCurveType::EaseOutQuad)
        .SetLoops(2, LoopType::Yoyo);
    if (PickSound) {
        auto* source = GetNode()->GetComponent<AudioSource>();
        if (!source) source = GetNode()->AddComponent<AudioSource>();
        source->PlayOneShot(PickSound);
    }
    if (OnPicked) OnPicked(picked);
    return picked;
}

// OnPicked is not among the reflected fields, so a listener has to be attached in code.
TAMARISK_REFLECT_CLASS(ShowcasePicker, "Tamarisk.App.ShowcasePicker") {
    using T = ShowcasePicker;
    type.Base<Behaviour>()
        .Field("PickCamera", &T::PickCamera)
        .Field("LayerMask", &T::LayerMask)
        .Field("BounceScale", &T::BounceScale)
        .Field("BounceSeconds", &T::BounceSeconds)
        .Field("PickSound", &T::PickSound)
        .Field("DoorModel", &T::DoorModel)
        .Field("DoorMaterial", &T::DoorMaterial)
        .Field("DoorController", &T::DoorController)
        .Field("DoorPosition", &T::DoorPosition)
        .Field("DoorYaw", &T::DoorYaw);
}

}  // namespace Tamarisk::App
