#include "game/stage/TamStageInteractive.h"

#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "framework/core/KScheduler.h"
#include "game/flow/ITamMainGameWindow.h"

namespace Kvo::Tamarisk {

void TamStageInteractive::Awake() {
    if (!Setting.AnimatorController) Setting.AnimatorController = GetNode()->GetComponent<Engine::Animator>();
    Setting.AniState = eAnimationState::Idle;
    Setting.PrevAniState = eAnimationState::Max;
}

void TamStageInteractive::OnDestroy() {
    // The event outlives the prop in the scheduler's list; it must not fire on a gone prop.
    if (ScheduleInst) ScheduleInst->Stop();
    TamBaseObject::OnDestroy();
}

void TamStageInteractive::SetState() {
    if (Setting.AniState == Setting.PrevAniState) return;
    Engine::Animator* animator = Setting.AnimatorController.Get();
    switch (Setting.AniState) {
        case eAnimationState::Idle:
            Setting.AniState = eAnimationState::Open;
            if (animator) animator->SetTrigger("Open");
            if (ITamMainGameWindow* window = ITamMainGameWindow::Instance())
                window->ChangeColorInteractiveUIOfTexture(GetNode());
            break;
        case eAnimationState::Open:
            Setting.AniState = eAnimationState::Close;
            if (animator) animator->SetTrigger("Close");
            break;
        case eAnimationState::Close:
            Setting.AniState = eAnimationState::Open;
            if (animator) animator->SetTrigger("Open");
            break;
        case eAnimationState::Repeat:
        case eAnimationState::Max: break;
    }
    if (Setting.AniState == eAnimationState::Open) SetTimeState(OpenSeconds, "Close");
    Setting.PrevAniState = Setting.AniState;
}

void TamStageInteractive::SetTimeState(float time, const std::string& aniName) {
    if (ScheduleInst) {
        ScheduleInst->Play();
        return;
    }
    KScheduler* scheduler = KScheduler::Instance();
    if (!scheduler) return;
    const Engine::Ref<TamStageInteractive> self(this);
    ScheduleInst = scheduler->Schedule(time, [self, aniName] {
        TamStageInteractive* prop = self.Get();
        if (!prop) return;
        if (aniName == "Idle") prop->Setting.AniState = eAnimationState::Idle;
        else if (aniName == "Close") prop->Setting.AniState = eAnimationState::Close;
        else if (aniName == "Open") prop->Setting.AniState = eAnimationState::Open;
        if (Engine::Animator* animator = prop->Setting.AnimatorController.Get()) animator->SetTrigger(aniName);
        else if (prop->ScheduleInst) prop->ScheduleInst->Stop();
    });
}

TAMARISK_REFLECT_ENUM(eAnimationState, "Kvo.Tamarisk.eAnimationState", Idle, Open, Close, Repeat, Max);

TAMARISK_REFLECT_CLASS(TamStageInteractive::NSetting, "Kvo.Tamarisk.TamStageInteractive+NSetting") {
    using T = TamStageInteractive::NSetting;
    type.Field("AniState", &T::AniState)
        .Field("PrevAniState", &T::PrevAniState)
        .Field("AnimatorController", &T::AnimatorController);
}

TAMARISK_REFLECT_CLASS(TamStageInteractive, "Kvo.Tamarisk.TamStageInteractive") {
    using T = TamStageInteractive;
    type.Base<TamBaseObject>()
        .Field("Setting", &T::Setting)
        .Method("SetState", &T::SetState)
        .Method("SetTimeState", &T::SetTimeState, {"time", "aniName"});
}

}  // namespace Kvo::Tamarisk
