/*
 * Seeks an animator to a normalised time and reads the clip behind its current state. The clip
 * readings share one lookup by state name and differ in whether the animator's own states may
 * stand in for a missing controller. A null animator is accepted throughout and gives empty or
 * zero results.
 */
#include "framework/util/KUtilAnimation.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"

#include <string>

namespace Kvo::KUtil {

namespace {

// The clip of the current state: from the controller when there is one, else from the
// states written on the animator; the last state of the name counts.
const Engine::AnimationClip* CurrentClip(const Engine::Animator* animator, bool controllerOnly) {
    if (!animator) return nullptr;
    const std::string& name = animator->CurrentStateName();
    const std::vector<Engine::AnimatorState>* states = nullptr;
    // A controller's list wins even when it holds no state of that name; the animator's own states
    // are not tried then.
    if (animator->Controller) states = &animator->Controller->States;
    else if (!controllerOnly) states = &animator->States;
    if (!states) return nullptr;
    const Engine::AnimationClip* clip = nullptr;
    // There is no early exit, so a later match replaces an earlier one; states without a clip are
    // passed over.
    for (const auto& state : *states)
        if (state.Name == name && state.Clip) clip = state.Clip.get();
    return clip;
}

}  // namespace

void SetAnimationTime(Engine::Animator* animator, std::string_view name, float normalTime) {
    if (animator) animator->Play(name, 0, normalTime);
}

void SetAnimationTime(Engine::Animator* animator, float normalTime) {
    // The copy keeps the name independent of the animator while Play runs.
    if (animator) animator->Play(std::string(animator->CurrentStateName()), 0, normalTime);
}

std::string GetCurrentAnimationName(const Engine::Animator* animator) {
    const Engine::AnimationClip* clip = CurrentClip(animator, true);
    return clip ? clip->name : std::string();
}

float GetAnimationDuration(const Engine::Animator* animator) {
    const Engine::AnimationClip* clip = CurrentClip(animator, false);
    return clip ? clip->length : 0.0f;
}

float GetAnimationTime(const Engine::Animator* animator) {
    const float length = GetAnimationDuration(animator);
    // A null animator has length 0 and so never reaches the dereference. A 2 second clip at 0.25
    // gives 0.5.
    return length == 0.0f ? 0.0f : length * animator->NormalizedTime();
}

float GetAnimationNormalTime(const Engine::Animator* animator) { return animator ? animator->NormalizedTime() : 0.0f; }

}  // namespace Kvo::KUtil
