#include "game/stage/TamStageGameScreen.h"

#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/Outline.h"
#include "engine/resources/Prefab.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "framework/base/KLogger.h"
#include "framework/data/assets/KAssetManager.h"
#include "framework/presentation/KHeadUpDisplay.h"
#include "framework/presentation/KHeadUpDisplayCanvas.h"
#include "framework/presentation/KHeadUpDisplayManager.h"
#include "framework/presentation/KInputSystem.h"
#include "framework/util/KUtilPhysics.h"
#include "game/flow/ITamMainGameWindow.h"
#include "game/flow/TamRoot.h"
#include "game/stage/TamCameraController.h"
#include "game/stage/TamStageGameLevel.h"
#include "game/stage/TamStageGameMode.h"
#include "game/stage/TamStageInteractive.h"
#include "game/stage/TamStageObject.h"

#include <algorithm>

namespace Kvo::Tamarisk {

namespace {

Engine::UI::Canvas* MainCanvas() {
    TamRoot* root = TamRoot::Instance();
    return root ? root->Manager.MainCanvas.Get() : nullptr;
}

// The nearest hit's node, or null.
Engine::Node* NearestHit(std::vector<Engine::RaycastHit> hits) {
    if (hits.empty()) return nullptr;
    const auto nearest = std::min_element(hits.begin(), hits.end(),
                                          [](const auto& a, const auto& b) { return a.distance < b.distance; });
    return nearest->node;
}

}  // namespace

Engine::Camera* TamStageGameScreen::ViewCamera() const {
    TamCameraController* controller = CameraController.Get();
    return controller ? controller->ViewCamera() : nullptr;
}

TamStageGameLevel* TamStageGameScreen::StageGameLevel() const { return TamStageGameLevel::Instance(); }

TamStageGameMode* TamStageGameScreen::StageGameMode() const {
    TamStageGameLevel* level = StageGameLevel();
    return level ? level->StageGameMode() : nullptr;
}

void TamStageGameScreen::Awake() {
    _toFindObjects.clear();
    const TamStageGameMode* mode = StageGameMode();
    if (mode && mode->GameMode() == eGameMode::DualScreen) {
        // Both screens of a two-screen level count the same objects: everything under their
        // common parent, target flag or not.
        if (Engine::Node* parent = GetNode()->Parent())
            for (TamStageObject* object : parent->GetComponentsInChildren<TamStageObject>()) _toFindObjects.emplace_back(object);
    } else {
        for (TamStageObject* object : GetNode()->GetComponentsInChildren<TamStageObject>())
            if (object->ToFindObject()) _toFindObjects.emplace_back(object);
    }
    FindObjectsCount();
    ReportUnpickableTargets();
    if (!CameraController)
        KLogger::WriteError("[TamStageGameScreen] '{0}' has no CameraController; its taps pick nothing", GetNode()->Path());
    Engine::UI::Canvas* canvas = MainCanvas();
    if (KHeadUpDisplayManager* huds = KHeadUpDisplayManager::Instance(); huds && canvas)
        _hudCanvas = huds->MakeHudCanvas(eHudType::Overlay2D, canvas, ViewCamera());
    initDefaultHeadUpDisplay();
}

void TamStageGameScreen::ReportUnpickableTargets() const {
    const int layer = Engine::Layers::NameToLayer(FindObjectLayer);
    const TamStageGameLevel* level = StageGameLevel();
    const std::string levelName = level ? level->GetNode()->Name() : std::string("?");
    for (const auto& object : _toFindObjects) {
        if (!object) continue;
        bool pickable = false;
        for (const Engine::Collider* collider : object->GetNode()->GetComponentsInChildren<Engine::Collider>())
            if (collider->GetNode()->Layer() == layer) pickable = true;
        // The level still plays; the target just cannot be tapped, so the level says so once.
        if (!pickable)
            KLogger::WriteError("[TamStageGameScreen] {0}: the target '{1}' has no collider on \"FindObject\"; it cannot be picked",
                                levelName, object->GetNode()->Path());
    }
}

void TamStageGameScreen::FindObjectsCount() {
    _toFindObjectsMaxCount.clear();
    _toFindObjectsCurCount.clear();
    for (const auto& object : _toFindObjects) {
        if (!object) continue;
        const std::string& name = object->GetNode()->Name();
        _toFindObjectsMaxCount[name] += 1;
        _toFindObjectsCurCount[name] = 0;
    }
}

void TamStageGameScreen::initDefaultHeadUpDisplay() {
    Engine::UI::Canvas* canvas = MainCanvas();
    if (!canvas) {
        KLogger::WriteError("[TamStageGameScreen] '{0}': the root has no MainCanvas; no markers", GetNode()->Path());
        return;
    }
    const std::string paths[3] = {std::string(MarkerFolder) + "Hud_O", std::string(MarkerFolder) + "Hud_X",
                                  std::string(MarkerFolder) + "Hud_O"};
    for (int i = 0; i < 3; ++i) {
        auto prefab = KAssetManager::Load<Engine::Prefab>(eAssetType::EngineResources, paths[i], true);
        Engine::Node* marker = prefab ? Engine::Instantiate(*prefab, Engine::Vector3(0, 0, 0), Engine::Quaternion(1, 0, 0, 0),
                                                             canvas->GetNode())
                                      : nullptr;
        _defaultHeadUpDisplays[static_cast<std::size_t>(i)] = marker;
        if (!marker) continue;
        if (auto* hud = marker->GetComponent<KHeadUpDisplay>()) hud->SetHudCanvas(_hudCanvas.Get());
        marker->SetActive(false);
    }
}

void TamStageGameScreen::OnEnable() {
    TamBaseObject::OnEnable();
    const TamStageGameMode* mode = StageGameMode();
    if (mode && mode->GameMode() == eGameMode::DualScreen)
        if (TamCameraController* controller = CameraController.Get()) controller->TouchRange = eTouchRange::Right;
}

void TamStageGameScreen::OnDisable() {
    // The manager is already gone while the application quits.
    if (KHeadUpDisplayManager* huds = KHeadUpDisplayManager::Instance(); huds && _hudCanvas) huds->DestroyHudCanvas(_hudCanvas.Get());
    _hudCanvas.Reset();
    for (auto& marker : _defaultHeadUpDisplays) {
        if (Engine::Node* node = marker.Get()) Engine::Object::Destroy(node);
        marker.Reset();
    }
    TamBaseObject::OnDisable();
}

void TamStageGameScreen::Update() {
    // Only a release the interface left to the scene: a press that began on a button (the
    // card's 확인, which hides the card and its blocker as it is clicked) is never a pick.
    if (!Engine::Input::GetSceneButtonUp() || KInputSystem::MouseDraging() || KInputSystem::IsPointerOverUI()) return;
    if (const ITamMainGameWindow* window = ITamMainGameWindow::Instance(); window && window->IsGuidePopupShowing()) return;
    const Engine::Vector3 position = KInputSystem::MousePosition();
    // A screen takes only the taps on its own part of the window: beside another screen, a
    // tap on that one is not cast through this camera too (one tap finding a difference in
    // each picture).
    if (const Engine::Camera* camera = ViewCamera()) {
        const Engine::Vector4 view = camera->PixelRect();
        if (position.x < view.x || position.x > view.x + view.z || position.y < view.y || position.y > view.y + view.w) return;
    }
    if (TamStageObject* picked = PickStageObject(position))
        if (TamStageGameMode* mode = StageGameMode()) mode->OnObjectSelected(picked, Setting.ScreenIndex);
    if (TamStageInteractive* prop = PickInteractiveObject(position); prop && prop->Setting.AniState != eAnimationState::Open)
        prop->SetState();
}

TamStageObject* TamStageGameScreen::PickStageObject(const Engine::Vector3& scnPos) const {
    const Engine::Camera* camera = ViewCamera();
    if (!camera) return nullptr;
    Engine::Node* hit = NearestHit(KUtil::RaycastAllScreen(camera, {scnPos.x, scnPos.y}, FindObjectLayer));
    return hit ? hit->GetComponentInParent<TamStageObject>() : nullptr;
}

TamStageInteractive* TamStageGameScreen::PickInteractiveObject(const Engine::Vector3& scnPos) const {
    const Engine::Camera* camera = ViewCamera();
    if (!camera) return nullptr;
    Engine::Node* hit = NearestHit(KUtil::RaycastAllScreen(camera, {scnPos.x, scnPos.y}, ""));
    if (!hit) return nullptr;
    if (TamStageInteractive* prop = hit->GetComponentInParent<TamStageInteractive>()) return prop;
    // A target inside a prop has a tap area of its own, larger than the target and often
    // reaching out of the closed prop's front: a tap there is a tap on the prop.
    if (const TamStageObject* inside = hit->GetComponentInParent<TamStageObject>()) return inside->InteractiveObject();
    return nullptr;
}

bool TamStageGameScreen::PickPosition(const Engine::Vector3& scnPos, Engine::Vector3& position) const {
    Engine::RaycastHit hit;
    if (const Engine::Camera* camera = ViewCamera(); camera && KUtil::RaycastScreen(camera, {scnPos.x, scnPos.y}, hit, "")) {
        position = hit.point;
        return true;
    }
    position = Engine::Vector3(0, 0, 0);
    return false;
}

void TamStageGameScreen::SetHeadUpDisplay(eHeadUpDisplayType hudType, TamStageObject* target, float timer) {
    const auto index = static_cast<std::size_t>(hudType);
    if (index >= _defaultHeadUpDisplays.size()) return;
    Engine::Node* marker = _defaultHeadUpDisplays[index].Get();
    if (!marker) return;
    auto* hud = marker->GetComponent<KHeadUpDisplay>();
    if (target && hud) hud->SetTargetTM(target->GetNode());
    marker->SetActive(target != nullptr);
    if (hud) {
        hud->Timer = timer;
        // Placed now, so the marker never shows a frame at its old place.
        if (target) hud->Place();
    }
}

KHeadUpDisplay* TamStageGameScreen::GetHeadUpDisplay(eHeadUpDisplayType hudType) const {
    const auto index = static_cast<std::size_t>(hudType);
    if (index >= _defaultHeadUpDisplays.size()) return nullptr;
    Engine::Node* marker = _defaultHeadUpDisplays[index].Get();
    return marker ? marker->GetComponent<KHeadUpDisplay>() : nullptr;
}

void TamStageGameScreen::HintButtonClick() {
    if (Hinting) return;
    Hinting = true;
    const TamStageGameMode* mode = StageGameMode();
    const std::int32_t pairLimit = mode ? mode->HintPairLimit() : 0;
    Engine::Sequence sequence;
    bool flashing = false;
    for (const auto& ref : _toFindObjects) {
        TamStageObject* object = ref.Get();
        if (!object) continue;
        auto* outline = object->GetNode()->GetComponent<Engine::Outline>();
        if (!outline) break;
        if (object->ObjectId() > pairLimit) continue;
        outline->SetEnabled(true);
        outline->OutlineColor = Engine::Color(Setting.HintColor.r, Setting.HintColor.g, Setting.HintColor.b, 1.0f);
        outline->OuterColor.a = 1.0f;
        const Engine::Ref<Engine::Outline> held(outline);
        sequence.Join(Engine::Tween::Float(1.0f, 0.0f, HintSeconds,
                                           [held](float alpha) {
                                               if (Engine::Outline* o = held.Get()) {
                                                   o->OutlineColor.a = alpha;
                                                   o->OuterColor.a = alpha;
                                               }
                                           })
                          .SetEase(Engine::eEaseCurveType::EaseInQuad)
                          .SetLoops(HintLoops, Engine::LoopType::Yoyo));
        flashing = true;
    }
    if (!flashing) {
        // Nothing to flash would never complete a flash; the hint stays usable instead.
        sequence.Kill();
        Hinting = false;
        return;
    }
    const Engine::Ref<TamStageGameScreen> self(this);
    sequence.OnComplete([self] {
        if (TamStageGameScreen* screen = self.Get()) screen->Hinting = false;
    });
}

TAMARISK_REFLECT_ENUM(eHeadUpDisplayType, "Kvo.Tamarisk.eHeadUpDisplayType", O, X, Succeed, Max);

TAMARISK_REFLECT_CLASS(TamStageGameScreen::NSetting, "Kvo.Tamarisk.TamStageGameScreen+NSetting") {
    using T = TamStageGameScreen::NSetting;
    type.Field("ScreenIndex", &T::ScreenIndex).Field("HintColor", &T::HintColor);
}

TAMARISK_REFLECT_CLASS(TamStageGameScreen, "Kvo.Tamarisk.TamStageGameScreen") {
    using T = TamStageGameScreen;
    type.Base<TamBaseObject>()
        .Field("Setting", &T::Setting)
        .Field("CameraController", &T::CameraController)
        .Field("Hinting", &T::Hinting)
        .Method("HintButtonClick", &T::HintButtonClick);
}

}  // namespace Kvo::Tamarisk
