// KUtil's animator readings and seeks: play a state from a normalised time, and read the
// current state's clip name, length and time.
#pragma once

#include <string>
#include <string_view>

namespace Engine {
class Animator;
}

namespace Kvo::KUtil {

// Plays the state (or the current one) from the normalised time; none does nothing.
void SetAnimationTime(Engine::Animator* animator, std::string_view name, float normalTime);
void SetAnimationTime(Engine::Animator* animator, float normalTime);
// The name of the controller's clip that the current state plays (the last state of that
// name); empty without a controller.
std::string GetCurrentAnimationName(const Engine::Animator* animator);
// The current state's clip length in seconds; 0 without one.
float GetAnimationDuration(const Engine::Animator* animator);
// Length x normalised time; 0 for a length of 0.
float GetAnimationTime(const Engine::Animator* animator);
float GetAnimationNormalTime(const Engine::Animator* animator);

}  // namespace Kvo::KUtil
