// Tweens: a value moved from where it is to a target value over a duration, eased, delayed,
// looped (restart or back and forth), with callbacks. A tween starts on its own, is advanced
// in the frame's tween stage, and dies with its target (a Ref): game code keeps the handle
// only to change or kill it.
//
//     Tween::Move(node, {0, 2, 0}, 0.5f).SetEase(eEaseCurveType::EaseOutBack)
//         .SetLoops(2, LoopType::Yoyo).OnComplete([] { ... });
//
// Timing is exact at frame boundaries: a 1 s tween stepped at 60 frames a second ends on
// the frame where its time reaches 1, and time past the end of a loop runs into the next.
#pragma once

#include "engine/math/Math.h"
#include "engine/tween/TweenRunner.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Engine {

class MeshRenderer;
namespace UI {
class CanvasGroup;
class Graphic;
}  // namespace UI
class Node;
class Object;

class Tween {
public:
    // An empty handle: every call on it does nothing.
    Tween() = default;

    // --- shortcuts ----------------------------------------------------------------
    // World position, local position, world rotation, local scale of a node.
    static Tween Move(Node* node, const Vector3& to, float duration);
    static Tween MoveLocal(Node* node, const Vector3& to, float duration);
    static Tween Rotate(Node* node, const Quaternion& to, float duration);
    // Euler angles in degrees.
    static Tween Rotate(Node* node, const Vector3& eulerTo, float duration);
    static Tween Scale(Node* node, const Vector3& to, float duration);
    static Tween Scale(Node* node, float to, float duration);
    // The main colour of a renderer's own material (the shared one stays as it is), and the
    // colour of an interface element; Fade moves the alpha alone.
    static Tween Tint(MeshRenderer* renderer, const Color& to, float duration);
    static Tween Tint(UI::Graphic* graphic, const Color& to, float duration);
    static Tween Fade(MeshRenderer* renderer, float alpha, float duration);
    static Tween Fade(UI::Graphic* graphic, float alpha, float duration);
    // The alpha a group gives the interface below it.
    static Tween Fade(UI::CanvasGroup* group, float alpha, float duration);
    // Any value through a getter (read when the tween starts) and a setter.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
    static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, const Vector3& to,
                    float duration);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, const Color& to,
                    float duration);
    // Only the alpha of a colour.
    static Tween Fade(std::function<Color()> getter, std::function<void(Color)> setter, float alpha, float duration);
    // A float from a given start value.
    static Tween Float(float from, float to, float duration, std::function<void(float)> setter);
    // A call after a delay (a tween with nothing to move).
    static Tween DelayedCall(float delay, std::function<void()> callback);

    // Kills every tween whose target is the object; how many there were.
    static int KillAll(const Object* target, bool complete = false);

    // --- settings (before the tween starts, apart from the callbacks) --------------------
    Tween& SetEase(eEaseCurveType curve);
    // loops: how many times it plays, -1 for endless (0 counts as 1).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    // Unscaled frame time: the tween keeps running while the time scale is 0.
    Tween& SetIgnoreTimeScale(bool ignore = true);
    // The tween dies (without completing) once this object is destroyed.
    Tween& SetTarget(Object* target);
    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    // Runs whenever the tween ends: completed, killed or gone with its target.
    Tween& OnKill(std::function<void()> callback);

    // --- control ------------------------------------------------------------------
    // Stops the tween; with complete, it first jumps to its end and completes.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause();
    void Play();

    // True until the tween has completed or been killed.
    bool IsActive() const;
    bool IsPlaying() const;
    // Time played, delay excluded, all loops together.
    float Elapsed() const;
    // One loop's duration.
    float Duration() const;

protected:
    Tween(TweenRunner* runner, std::uint32_t index);
    TweenRunner::Record* Get() const;

    std::uint32_t _index = TweenRunner::kNone;
    std::uint64_t _serial = 0;

private:
    friend class Sequence;
    static Tween Make(Object* target, std::unique_ptr<TweenChannel> channel, float duration, const char* what);
    static Tween ColorOf(Object* target, std::function<Color()> getter, std::function<void(Color)> setter, const Color& to,
                         bool alphaOnly, float duration, const char* what);
};

}  // namespace Engine
