#include "framework/presentation/KHeadUpDisplay.h"

#include "engine/core/Time.h"
#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/KEventHandler.h"
#include "framework/presentation/KHeadUpDisplayCanvas.h"
#include "framework/presentation/KHudAppearMotion.h"

#include <algorithm>

namespace Kvo {

eHudType KHeadUpDisplay::HudType() const {
    KHeadUpDisplayCanvas* canvas = _hudCanvas.Get();
    return canvas ? canvas->HudType() : eHudType::None;
}

void KHeadUpDisplay::Initialize(KHeadUpDisplayCanvas* hud_canvas, Engine::Node* targetTM, Engine::Node* parentTM) {
    if (_billboardType == eHudBillboardType::Max) return;
    _hudCanvas = hud_canvas;
    _targetTM = targetTM;
    // A screen marker goes on its canvas's marker layer, under every window of the
    // interface; a world panel is drawn with the scene wherever it hangs. A parent the
    // caller names wins.
    Engine::Node* parent = parentTM;
    if (!parent && hud_canvas)
        parent = hud_canvas->HudType() == eHudType::World3D ? hud_canvas->GetNode() : hud_canvas->MarkerLayer();
    if (parent) GetNode()->SetParent(parent, false);
    if (hud_canvas && hud_canvas->HudType() == eHudType::World3D) MakeWorldPanel();
    KEventHandler::ExecuteEvent(this, "OnHeadUpDisplayInitialized");
}

// A World3D HUD is a panel in the scene: its node becomes a world-space canvas of its own
// rectangle's size (the template's), which the canvas it hangs under no longer lays out.
void KHeadUpDisplay::MakeWorldPanel() {
    auto* canvas = GetComponent<Engine::UI::Canvas>();
    if (!canvas) canvas = GetNode()->AddComponent<Engine::UI::Canvas>();
    if (canvas->RenderMode() == Engine::UI::eRenderMode::WorldSpace) return;
    if (const auto* rect = GetComponent<Engine::UI::RectTransform>(); rect && rect->SizeDelta().x > 0 && rect->SizeDelta().y > 0)
        canvas->SetWorldSize(rect->SizeDelta());
    canvas->SetRenderMode(Engine::UI::eRenderMode::WorldSpace);
}

void KHeadUpDisplay::Place() {
    Engine::Node* target = _targetTM.Get();
    KHeadUpDisplayCanvas* hudCanvas = _hudCanvas.Get();
    if (_billboardType == eHudBillboardType::Max || !target) return;
    Engine::Node* node = GetNode();
    if (Timer >= 0.0f) {
        Timer -= Engine::Time::DeltaTime();
        if (Timer <= 0.0f) node->SetActive(false);
    }
    if (!hudCanvas) return;
    if (!hudCanvas->Camera()) hudCanvas->SetCamera(Engine::Camera::Main());
    Engine::Camera* camera = hudCanvas->Camera();
    if (!camera) return;
    const Engine::Vector3 point = target->Position() + Engine::Vector3(0, _offsetYPos, 0);
    switch (hudCanvas->HudType()) {
    case eHudType::World3D: {
        node->SetPosition(point);
        Engine::Node* eye = camera->GetNode();
        if (_billboardType == eHudBillboardType::RotationY) {
            const float yaw = eye->EulerAngles().y * 0.017453292f;
            node->SetRotation(Engine::Quaternion(std::cos(yaw / 2), 0, std::sin(yaw / 2), 0));
        } else {
            node->SetRotation(eye->Rotation());
        }
        break;
    }
    case eHudType::Overlay2D: {
        Engine::Vector3 screen = camera->WorldToScreenPoint(point);
        if (screen.z < 0) screen.x = -10000.0f;
        auto* rect = GetComponent<Engine::UI::RectTransform>();
        Engine::UI::RectTransform* parentRect = rect ? rect->ParentRect() : nullptr;
        Engine::Vector2 local;
        if (rect && parentRect && parentRect->ScreenToLocal({screen.x, screen.y}, local)) {
            // The anchored position is measured from the anchor's place in the parent's rectangle.
            const Engine::UI::Rect& area = parentRect->GetRect();
            const Engine::Vector2 anchor = rect->AnchorMin();
            rect->SetAnchoredPosition(local - (area.Min() + area.Size() * anchor));
        } else {
            node->SetPosition(screen);
        }
        if (rect) {
            rect->SetLocalRotation(Engine::Quaternion(1, 0, 0, 0));
            rect->SetLocalScale({1, 1, 1});
        } else {
            node->SetLocalRotation(Engine::Quaternion(1, 0, 0, 0));
            node->SetLocalScale({1, 1, 1});
        }
        break;
    }
    default:
        break;
    }
}

void KHeadUpDisplay::SetAlpha(float alpha) {
    // The caller's alpha wins over the appear motion's own fades.
    if (auto* motion = GetComponent<KHudAppearMotion>()) motion->ReleaseAlpha();
    if (!_canvas_group) {
        _canvas_group = GetComponent<Engine::UI::CanvasGroup>();
        if (!_canvas_group) _canvas_group = GetNode()->AddComponent<Engine::UI::CanvasGroup>();
    }
    _canvas_group->SetAlpha(alpha);
    GetNode()->SetActive(alpha > 0.0f);
}

float KHeadUpDisplay::Alpha() const {
    auto* group = _canvas_group ? _canvas_group.Get() : GetComponent<Engine::UI::CanvasGroup>();
    return group ? group->Alpha() : 1.0f;
}

void KHeadUpDisplay::DampingAlpha(float delyTime) {
    const float dt = Engine::Time::DeltaTime();
    Timer += dt;
    if (Timer < delyTime) return;
    if (auto* motion = GetComponent<KHudAppearMotion>()) motion->ReleaseAlpha();
    if (!_canvas_group) _canvas_group = GetComponent<Engine::UI::CanvasGroup>();
    Engine::UI::CanvasGroup* group = _canvas_group.Get();
    if (!group) return;
    if (group->Alpha() > 0.0f) group->SetAlpha(std::max(0.0f, group->Alpha() - dt));
    if (group->Alpha() <= 0.0f) GetNode()->SetActive(false);
}

void KHeadUpDisplay::Destroy() {
    if (KHeadUpDisplayCanvas* canvas = _hudCanvas.Get()) canvas->RemoveHud(this);
    KObject::Destroy();
}

TAMARISK_REFLECT_ENUM(eHudType, "Kvo.eHudType", Overlay2D, World3D, Max, None);
TAMARISK_REFLECT_ENUM(eHudBillboardType, "Kvo.eHudBillboardType", CameraLook, RotationY, Max);

TAMARISK_REFLECT_CLASS(KHeadUpDisplay, "Kvo.KHeadUpDisplay") {
    using T = KHeadUpDisplay;
    type.Base<KObject>()
        .Field("_billboardType", &T::_billboardType, Engine::eAccess::NonPublic)
        .Field("_offsetYPos", &T::_offsetYPos, Engine::eAccess::NonPublic)
        .Field("Timer", &T::Timer)
        .Method("SetAlpha", &T::SetAlpha, {"alpha"})
        .Method("DampingAlpha", &T::DampingAlpha, {"delyTime"});
}

}  // namespace Kvo
