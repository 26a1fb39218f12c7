// Plays the running level the way a pupil would, through the input queue only: it taps the
// guide away, finds a spot on each unfound target that a tap would hit (turning the camera
// with a swipe when none shows), taps it, closes each card with its button and ends at the
// result popup. It fails naming the target and the reason. Modes other than the plain search
// and the silhouette are not played yet.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <deque>
#include <functional>
#include <string>

namespace Kvo::Tamarisk {
class TamStageObject;
}

namespace Tamarisk::App {

class AutoplayBot : public Engine::Behaviour {
public:
    enum class eOutcome { Running, Cleared, Failed };

    // Seconds of game time the bot waits for a card, a popup or the guide before it gives up.
    static constexpr float PatienceSeconds = 4.0f;
    // Swipes tried around a target before it counts as not visible from any view.
    static constexpr int MaxSwipes = 16;

    eOutcome Outcome() const { return _outcome; }
    const std::string& Failure() const { return _failure; }
    int Stars() const { return _stars; }
    int Finds() const { return _finds; }
    float SecondsToClear() const { return _clearedAt; }

protected:
    void Update() override;

private:
    enum class eStep { WaitForLevel, DismissGuide, Hunt, WaitForCard, CloseCard, WaitForResult };

    void Hunt();
    // A screen point where a tap lands on the target itself; false when none shows.
    bool TapPoint(const Kvo::Tamarisk::TamStageObject* target, Engine::Vector2& point) const;
    void QueueTap(Engine::Vector2 at);
    void QueueSwipe(Engine::Vector2 from, Engine::Vector2 by);
    void Fail(std::string why);
    void Finish();
    bool Waited(float seconds) const;
    void Enter(eStep step);

    eStep _step = eStep::WaitForLevel;
    float _stepSince = 0.0f;
    float _time = 0.0f;
    std::deque<std::function<void()>> _inputs;
    Engine::Ref<Kvo::Tamarisk::TamStageObject> _target;
    int _swipes = 0;
    int _finds = 0;
    int _stars = 0;
    float _clearedAt = 0.0f;
    eOutcome _outcome = eOutcome::Running;
    std::string _failure;
};

}  // namespace Tamarisk::App
