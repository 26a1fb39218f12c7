// A dinosaur walks a loop of patrol points with a thought bubble over its head; the bubble
// shows the picture of one object, and only that object counts as a find. The picture moves
// on every 3 units of mode time and after each find; freezing the level stops the walk, the
// walk cycle and the bubble.
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/stage/TamStageGameMode.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Camera;
class Prefab;
namespace UI {
class RectTransform;
}
}  // namespace Engine

namespace Kvo::Tamarisk {

class TamStageGameMode_Patrol : public TamStageGameMode {
public:
    struct NSpeech {
        static constexpr const char* HUDBoneName = "Bone_HUD";
        Engine::Ref<Engine::Node> ActorHUDBone;
        Engine::Vector3 Offset{0, 0, 0};
        // Every node named "Bone_HUD" at or below the actor, hidden ones too; the last wins.
        void Initialize(Engine::Node* actor);
    };
    struct NPatrolModeSetting {
        Engine::Ref<Engine::Node> MoveTarget;
        Engine::Ref<Engine::Node> SpeachTransform;  // kept in the settings; no rule reads it
        Engine::Ref<Engine::Node> ToPatrolPoints;
        std::vector<Engine::Ref<Engine::Node>> PatrolPoints;
        std::int32_t Index = 0;
    };
    struct NSceneUISetting {
        std::shared_ptr<Engine::Prefab> Template_Speach;
        Engine::Ref<Engine::Node> Inst_Speach;
        Engine::Ref<Engine::UI::RectTransform> CanvasRect;
        Engine::Ref<Engine::Camera> SceneCamera;
        float OffSetY = 0.0f;  // kept in the settings; no rule reads it
        float TextureChageTime = 0.0f;
        std::int32_t Index = 0;
    };

    NSpeech ActorSpeechData;
    NPatrolModeSetting PatrolModeSetting;
    NSceneUISetting UISetting;
    float ModeTime = 0.0f;

    static constexpr float TurnSpeed = 5.0f;
    static constexpr float ArriveDistance = 0.1f;
    static constexpr float PictureSeconds = 3.0f;

    eGameMode GameMode() const override { return eGameMode::Patrol; }
    bool OnObjectSelected(TamStageObject* selectedObject, std::int32_t screenIndex) override;
    void OnLevelFrozen(bool frozen, float modeTime) override;

    void SetModeTime(float Time);
    void InitUI();
    void UpdateUI();
    void InitTexture();
    void ChangeSpeachTexture();
    // The object the bubble shows now; null when there is none.
    TamStageObject* ShownObject() const;

    Engine::Node* HudSpeach() const { return UISetting.Inst_Speach.Get(); }
    Engine::Node* MoveTarget() const { return PatrolModeSetting.MoveTarget.Get(); }
    std::int32_t Index() const { return PatrolModeSetting.Index; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void TargetSetPos(std::int32_t inputIndex);
    void MoveUpdate();
    void SetBubblePicture();
    std::vector<TamStageObject*> ActiveStageObjects() const;

    std::vector<Engine::Ref<TamStageObject>> FindObjects;
    bool _reportedRoute = false;
    TAMARISK_REFLECT_FRIEND(TamStageGameMode_Patrol);
};

}  // namespace Kvo::Tamarisk
