// A prop that opens and closes (a cupboard, a box) with targets inside: a small state
// machine on the prop's animation player. A tap opens it; it closes by itself 5 s later.
#pragma once

#include "engine/core/Ref.h"
#include "engine/reflect/ReflectFriend.h"
#include "game/flow/TamBaseObject.h"
#include "game/stage/eAnimationState.h"

#include <memory>
#include <string>

namespace Engine {
class Animator;
}

namespace Kvo {
class KScheduledEvent;
}

namespace Kvo::Tamarisk {

class TamStageInteractive : public TamBaseObject {
public:
    struct NSetting {
        eAnimationState AniState = eAnimationState::Idle;
        eAnimationState PrevAniState = eAnimationState::Max;
        // The prop's animation player; the node's own when the scene set-up leaves it empty.
        Engine::Ref<Engine::Animator> AnimatorController;
    };
    NSetting Setting;

    // Seconds an opened prop stays open.
    static constexpr float OpenSeconds = 5.0f;

    // One step of the machine: Idle or Close -> Open, Open -> Close; nothing when nothing
    // has changed since the last step.
    void SetState();
    // Schedules the change to the state `aniName` after `time` seconds. A prop that already
    // holds its event plays that one again instead (its first delay and name).
    void SetTimeState(float time, const std::string& aniName);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<KScheduledEvent> ScheduleInst;
    TAMARISK_REFLECT_FRIEND(TamStageInteractive);
};

}  // namespace Kvo::Tamarisk
