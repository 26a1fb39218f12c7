#include "game/stage/TamStageGameMode_Patrol.h"

#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/resources/Prefab.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "framework/base/KLogger.h"
#include "game/flow/TamGameUtil.h"
#include "game/flow/TamRoot.h"
#include "game/stage/TamStageGameLevel.h"
#include "game/stage/TamStageGameScreen.h"
#include "game/stage/TamStageObject.h"

#include <cmath>

namespace Kvo::Tamarisk {

namespace {
std::string LevelName(const TamStageGameLevel* level) { return level ? level->GetNode()->Name() : std::string("?"); }
}  // namespace

void TamStageGameMode_Patrol::NSpeech::Initialize(Engine::Node* actor) {
    if (!actor) return;
    actor->Walk(true, [this](const Engine::Node& n) {
        if (n.Name() == HUDBoneName) ActorHUDBone = const_cast<Engine::Node*>(&n);
        return true;
    });
}

std::vector<TamStageObject*> TamStageGameMode_Patrol::ActiveStageObjects() const {
    const TamStageGameScreen* screen = StageGameScreen();
    return screen ? screen->GetNode()->GetComponentsInChildren<TamStageObject>() : std::vector<TamStageObject*>{};
}

void TamStageGameMode_Patrol::OnEnable() {
    TamStageGameMode::OnEnable();
    ModeTime = Engine::Time::DeltaTime();
    PatrolModeSetting.PatrolPoints.clear();
    Engine::Node* points = PatrolModeSetting.ToPatrolPoints.Get();
    Engine::Node* actor = MoveTarget();
    if (points)
        for (std::size_t i = 0; i < points->ChildCount(); ++i) PatrolModeSetting.PatrolPoints.emplace_back(points->GetChild(i));
    if (points && actor) {
        const Engine::Vector3 own = GetNode()->Position();
        points->SetPosition({own.x, actor->Position().y, own.z});
    }
    InitUI();
    TargetSetPos(0);
    InitTexture();
    ActorSpeechData.Initialize(actor);
    if (actor && !ActorSpeechData.ActorHUDBone)
        KLogger::WriteError("[TamStageGameMode_Patrol] {0}: the actor '{1}' has no node \"Bone_HUD\"; the bubble stays at its feet",
                            LevelName(StageGameLevel()), actor->Path());
    FindObjects.clear();
    for (TamStageObject* object : ActiveStageObjects()) FindObjects.emplace_back(object);
}

void TamStageGameMode_Patrol::OnDisable() {
    if (Engine::Node* bubble = UISetting.Inst_Speach.Get()) Engine::Object::Destroy(bubble);
    UISetting.Inst_Speach.Reset();
    TamStageGameMode::OnDisable();
}

void TamStageGameMode_Patrol::InitUI() {
    TamRoot* root = TamRoot::Instance();
    Engine::UI::Canvas* canvas = root ? root->Manager.MainCanvas.Get() : nullptr;
    UISetting.CanvasRect = canvas ? canvas->GetComponent<Engine::UI::RectTransform>() : nullptr;
    if (!UISetting.Template_Speach || !canvas) {
        KLogger::WriteError("[TamStageGameMode_Patrol] {0}: no bubble template or no main canvas; the bubble is not shown",
                            LevelName(StageGameLevel()));
        return;
    }
    UISetting.Inst_Speach = Engine::Instantiate(*UISetting.Template_Speach, canvas->GetNode());
}

void TamStageGameMode_Patrol::TargetSetPos(std::int32_t inputIndex) {
    Engine::Node* actor = MoveTarget();
    const auto& points = PatrolModeSetting.PatrolPoints;
    if (!actor || inputIndex < 0 || static_cast<std::size_t>(inputIndex) >= points.size() || !points[inputIndex]) return;
    const Engine::Vector3 p = points[inputIndex]->Position();
    actor->SetPosition({p.x, actor->Position().y, p.z});
}

TamStageObject* TamStageGameMode_Patrol::ShownObject() const {
    const std::int32_t i = UISetting.Index;
    if (i < 0 || static_cast<std::size_t>(i) >= FindObjects.size()) return nullptr;
    return FindObjects[static_cast<std::size_t>(i)].Get();
}

void TamStageGameMode_Patrol::SetBubblePicture() {
    Engine::Node* bubble = HudSpeach();
    const TamStageObject* shown = ShownObject();
    if (!bubble || bubble->ChildCount() == 0 || !shown) return;
    if (auto* image = bubble->GetChild(0)->GetComponent<Engine::UI::Image>()) image->SetSprite(shown->Setting.TextureInfo);
}

void TamStageGameMode_Patrol::InitTexture() {
    FindObjects.clear();
    if (const TamStageGameScreen* screen = StageGameScreen())
        for (const auto& object : screen->ToFindObjects()) FindObjects.push_back(object);
    SetBubblePicture();
}

void TamStageGameMode_Patrol::Update() {
    TamStageGameMode::Update();
    MoveUpdate();
    UpdateUI();
    ChangeSpeachTexture();
}

void TamStageGameMode_Patrol::MoveUpdate() {
    Engine::Node* actor = MoveTarget();
    const auto& points = PatrolModeSetting.PatrolPoints;
    if (!actor || points.size() < 2) {
        // A route needs two points; the actor then just stands.
        if (!_reportedRoute)
            KLogger::WriteError("[TamStageGameMode_Patrol] {0}: the patrol has {1} points and {2}; the dinosaur stands still",
                                LevelName(StageGameLevel()), static_cast<int>(points.size()), actor ? "an actor" : "no actor");
        _reportedRoute = true;
        return;
    }
    std::int32_t& index = PatrolModeSetting.Index;
    if (index >= static_cast<std::int32_t>(points.size()) - 1) index = -1;
    if (index < -1) index = -1;
    Engine::Node* end = points[static_cast<std::size_t>(index + 1)].Get();
    if (!end) return;
    const Engine::Vector3 to = end->Position() - actor->Position();
    const float distance = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
    const Engine::Vector3 direction = distance > 0.00001f ? to / distance : Engine::Vector3(0, 0, 0);
    TamGameUtil::LookAt(actor, end, true, TurnSpeed, ModeTime);
    actor->SetPosition(actor->Position() + direction * ModeTime);
    const Engine::Vector3 left = end->Position() - actor->Position();
    if (std::sqrt(left.x * left.x + left.y * left.y + left.z * left.z) < ArriveDistance) index += 1;
}

void TamStageGameMode_Patrol::UpdateUI() {
    Engine::Node* bubble = HudSpeach();
    const Engine::Camera* camera = UISetting.SceneCamera.Get();
    if (!camera) camera = StageGameScreen() ? StageGameScreen()->ViewCamera() : nullptr;
    Engine::Node* bone = ActorSpeechData.ActorHUDBone ? ActorSpeechData.ActorHUDBone.Get() : MoveTarget();
    if (!bubble || !camera || !bone) return;
    Engine::Vector3 screen = camera->WorldToScreenPoint(bone->Position() + ActorSpeechData.Offset);
    if (screen.z < 0) screen.x = -10000.0f;
    auto* rect = bubble->GetComponent<Engine::UI::RectTransform>();
    Engine::UI::RectTransform* parent = rect ? rect->ParentRect() : nullptr;
    Engine::Vector2 local;
    if (rect && parent && parent->ScreenToLocal({screen.x, screen.y}, local)) {
        const Engine::UI::Rect& area = parent->GetRect();
        rect->SetAnchoredPosition(local - (area.Min() + area.Size() * rect->AnchorMin()));
    }
}

void TamStageGameMode_Patrol::ChangeSpeachTexture() {
    if (CheckGameClear()) return;
    UISetting.TextureChageTime -= ModeTime;
    if (UISetting.TextureChageTime > 0.0f) return;
    FindObjects.clear();
    for (TamStageObject* object : ActiveStageObjects()) FindObjects.emplace_back(object);
    UISetting.Index += 1;
    Engine::Node* bubble = HudSpeach();
    if (bubble && bubble->ChildCount() > 0 && !FindObjects.empty()) {
        if (UISetting.Index >= static_cast<std::int32_t>(FindObjects.size())) UISetting.Index = 0;
        for (const auto& object : FindObjects)
            if (object && object->UserFound()) UISetting.Index += 1;
        // Found objects are hidden and already left out above; an index past the end wraps.
        if (UISetting.Index >= static_cast<std::int32_t>(FindObjects.size())) UISetting.Index = 0;
        SetBubblePicture();
    }
    UISetting.TextureChageTime = PictureSeconds;
}

void TamStageGameMode_Patrol::SetModeTime(float Time) {
    ModeTime = Time;
    if (Engine::Node* actor = MoveTarget())
        if (auto* animator = actor->GetComponentInChildren<Engine::Animator>(true)) animator->speed = Time == 0.0f ? 0.0f : 1.0f;
}

void TamStageGameMode_Patrol::OnLevelFrozen(bool /*frozen*/, float modeTime) { SetModeTime(modeTime); }

bool TamStageGameMode_Patrol::OnObjectSelected(TamStageObject* selectedObject, std::int32_t /*screenIndex*/) {
    if (!selectedObject) return false;
    TamStageGameScreen* screen = StageGameScreen();
    if (selectedObject == ShownObject() && !selectedObject->UserFound()) {
        if (screen) screen->SetHeadUpDisplay(eHeadUpDisplayType::O, selectedObject, 1.0f);
        selectedObject->OnUserFound();
        DoSometingAfterObjectFound(selectedObject);
        UISetting.TextureChageTime = 0.0f;
        return true;
    }
    if (screen) screen->SetHeadUpDisplay(eHeadUpDisplayType::X, selectedObject, 1.0f);
    return false;
}

TAMARISK_REFLECT_CLASS(TamStageGameMode_Patrol::NSpeech, "Kvo.Tamarisk.TamStageGameMode_Patrol+NSpeech") {
    using T = TamStageGameMode_Patrol::NSpeech;
    type.Field("ActorHUDBone", &T::ActorHUDBone).Field("Offset", &T::Offset);
}
TAMARISK_REFLECT_CLASS(TamStageGameMode_Patrol::NPatrolModeSetting, "Kvo.Tamarisk.TamStageGameMode_Patrol+NPatrolModeSetting") {
    using T = TamStageGameMode_Patrol::NPatrolModeSetting;
    type.Field("MoveTarget", &T::MoveTarget)
        .Field("SpeachTransform", &T::SpeachTransform)
        .Field("ToPatrolPoints", &T::ToPatrolPoints)
        .Field("PatrolPoints", &T::PatrolPoints)
        .Field("Index", &T::Index);
}
TAMARISK_REFLECT_CLASS(TamStageGameMode_Patrol::NSceneUISetting, "Kvo.Tamarisk.TamStageGameMode_Patrol+NSceneUISetting") {
    using T = TamStageGameMode_Patrol::NSceneUISetting;
    type.Field("Template_Speach", &T::Template_Speach)
        .Field("Inst_Speach", &T::Inst_Speach)
        .Field("CanvasRect", &T::CanvasRect)
        .Field("SceneCamera", &T::SceneCamera)
        .Field("OffSetY", &T::OffSetY)
        .Field("TextureChageTime", &T::TextureChageTime)
        .Field("Index", &T::Index);
}
TAMARISK_REFLECT_CLASS(TamStageGameMode_Patrol, "Kvo.Tamarisk.TamStageGameMode_Patrol") {
    using T = TamStageGameMode_Patrol;
    type.Base<TamStageGameMode>()
        .Field("ActorSpeechData", &T::ActorSpeechData)
        .Field("PatrolModeSetting", &T::PatrolModeSetting)
        .Field("UISetting", &T::UISetting)
        .Field("ModeTime", &T::ModeTime)
        .Method("SetModeTime", &T::SetModeTime, {"Time"});
}

}  // namespace Kvo::Tamarisk
