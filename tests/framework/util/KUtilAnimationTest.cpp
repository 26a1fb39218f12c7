// KUtil's animator seeks and readings, on states written on the animator and from a controller.
#include "framework/util/KUtilAnimation.h"

#include "engine/Engine.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Node.h"

#include <gtest/gtest.h>

using namespace Kvo;

namespace {

// Only the name and length are filled in, which is all that the readings below compare.
std::shared_ptr<Engine::AnimationClip> Clip(const char* name, float length) {
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->name = name;
    clip->length = length;
    return clip;
}

}  // namespace

TEST(KUtilAnimation, SeeksAndReadingsFollowTheCurrentState) {
    Engine::Engine engine;
    Engine::Node* node = Engine::Node::Create("Dino");
    // The node stays inactive while States is filled, so the animator first becomes active with
    // its states in place.
    node->SetActive(false);
    auto* animator = node->AddComponent<Engine::Animator>();
    // Still has no clip, so its duration and time must both read 0 instead of failing on the null
    // pointer.
    animator->States = {{"Idle", Clip("IdleClip", 4), true, 1}, {"Walk", Clip("WalkClip", 2), true, 1}, {"Still", nullptr, true, 1}};
    node->SetActive(true);

    struct Case {
        const char* state;
        float normal, duration, time;
    };
    // The time is the normal time multiplied by the clip length: Walk gives 0.25 * 2 = 0.5 and
    // Idle 0.5 * 4 = 2.
    for (const Case c : {Case{"Walk", 0.25f, 2, 0.5f}, Case{"Idle", 0.5f, 4, 2}, Case{"Still", 0.5f, 0, 0}}) {
        KUtil::SetAnimationTime(animator, c.state, c.normal);
        EXPECT_EQ(animator->CurrentStateName(), c.state);
        EXPECT_FLOAT_EQ(KUtil::GetAnimationDuration(animator), c.duration) << c.state;
        EXPECT_FLOAT_EQ(KUtil::GetAnimationTime(animator), c.time) << c.state;
    }
    // The loop ended in Still, so Walk is made current again before the overload without a state
    // name is tried.
    KUtil::SetAnimationTime(animator, "Walk", 0);
    KUtil::SetAnimationTime(animator, 0.75f);
    EXPECT_EQ(animator->CurrentStateName(), "Walk") << "the current state, from a new time";
    EXPECT_FLOAT_EQ(KUtil::GetAnimationNormalTime(animator), 0.75f);
    EXPECT_EQ(KUtil::GetCurrentAnimationName(animator), "") << "no controller";

    auto controller = std::make_shared<Engine::AnimatorController>();
    // Two states share one name, so the lookup has to choose; the lengths 1 and 3 show which clip
    // the duration came from.
    controller->States = {{"Run", Clip("RunA", 1), true, 1}, {"Run", Clip("RunB", 3), true, 1}};
    animator->Controller = controller;
    // The animator needs a frame to take up the new controller before it is read.
    engine.Step();
    EXPECT_EQ(KUtil::GetCurrentAnimationName(animator), "RunB") << "the last clip of the state's name";
    EXPECT_FLOAT_EQ(KUtil::GetAnimationDuration(animator), 3);

    // A null animator is accepted everywhere: readings return an empty name or 0, and the seek
    // does nothing.
    EXPECT_EQ(KUtil::GetCurrentAnimationName(nullptr), "");
    EXPECT_EQ(KUtil::GetAnimationTime(nullptr), 0.0f);
    KUtil::SetAnimationTime(nullptr, 0.5f);
}
