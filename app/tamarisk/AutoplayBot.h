// Plays the running level the way a pupil would, through the input queue only: it taps the
// guide away, finds a spot on each unfound target that a tap would hit (turning the camera
// with a swipe when none shows), taps it, closes each card with its button and ends at the
// result popup. It fails naming the target and the reason. It knows each mode: pairs one after
// the other, the differences on the right screen, the palette colour before the pick (a
// palette level, which has no result, is left through the pause popup), a prop opened before
// the target inside it, and the object the patrolling dinosaur's bubble shows.
//
// A level opened straight from the command line skips the lobby, which is where a session
// handed over by a launch link is signed in: the bot signs such a session in first (as the
// lobby would) and, once the level is cleared, waits for the service to answer the saves,
// so a finished run has delivered its progress and stars.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <chrono>
#include <deque>
#include <functional>
#include <string>

namespace Kvo::Tamarisk {
class TamStageGameScreen;
class TamStageObject;
}

namespace Tamarisk::App {

class AutoplayBot : public Engine::Behaviour {
public:
    enum class eOutcome { Running, Cleared, Failed };

    // Seconds of game time the bot waits for a card, a popup or the guide before it gives up.
    static constexpr float PatienceSeconds = 4.0f;
    // Swipes tried around a target before it counts as not visible from any view: a round of
    // the heading at each of five pitches.
    static constexpr int SwipesPerRound = 12;
    static constexpr int MaxSwipes = 5 * SwipesPerRound;
    // Wall-clock seconds the bot waits for the service: the sign-in, and the saves at a clear.
    static constexpr double ServicePatienceSeconds = 20.0;
    // Frames a control's popup gets to lay out and scale in before the bot taps it.
    static constexpr int ControlSettleFrames = 20;

    // Set before the first frame: wait as long as it takes for the pupil to open a level (a
    // run that starts in the lobby), play that one, and leave the rest of the run to them
    // (a window's run is not quit at the clear).
    bool WaitForPupil = false;

    eOutcome Outcome() const { return _outcome; }
    // The outcome of the bot that ran last; it outlives the bot, which goes with its world.
    static eOutcome LastOutcome() { return s_lastOutcome; }
    const std::string& Failure() const { return _failure; }
    int Stars() const { return _stars; }
    int Finds() const { return _finds; }
    // Seconds on the level's clock from the start to the clear, and the seconds left then.
    float SecondsToClear() const { return _clearedAt; }
    float SecondsLeft() const { return _leftAtClear; }
    // A palette level has no result popup; the bot leaves it through the pause popup.
    bool LeftByPause() const { return _leftByPause; }

protected:
    void Update() override;

private:
    enum class eStep { WaitForLevel, SignIn, DismissGuide, Hunt, WaitForCard, CloseCard, WaitForResult, WaitForProp,
                       WaitForFind, LeaveByPause, WaitForLobby, WaitForSaves };

    void Hunt();
    // The next object to tap in this mode, or null when none is left.
    Kvo::Tamarisk::TamStageObject* NextTarget() const;
    // A screen point where a tap lands on the node itself (its colliders on `layer`, or on
    // every layer for -1) as the screen's camera sees it; false when none shows.
    bool TapPoint(const Engine::Node* node, int layer, const Kvo::Tamarisk::TamStageGameScreen* screen,
                  Engine::Vector2& point) const;
    bool TapOn(const Engine::Node* node, int layer, const Kvo::Tamarisk::TamStageGameScreen* screen);
    void Swipe(const std::string& what);
    void QueueTap(Engine::Vector2 at);
    // A tap on an interface control, aimed once the control is laid out and settled.
    void QueueControlTap(const Engine::Node* control);
    void QueueSwipe(Engine::Vector2 from, Engine::Vector2 by);
    void Fail(std::string why);
    void Finish();
    bool Waited(float seconds) const;
    double WallSecondsInStep() const;
    void Enter(eStep step);

    eStep _step = eStep::WaitForLevel;
    float _stepSince = 0.0f;
    std::chrono::steady_clock::time_point _stepSinceWall;
    float _time = 0.0f;
    std::deque<std::function<void()>> _inputs;
    Engine::Ref<Kvo::Tamarisk::TamStageObject> _target;
    // The first of a pair, tapped and waiting for its partner.
    Engine::Ref<Kvo::Tamarisk::TamStageObject> _pairFirst;
    int _swipes = 0;
    int _finds = 0;
    int _stars = 0;
    float _clearedAt = 0.0f;
    float _leftAtClear = 0.0f;
    eOutcome _outcome = eOutcome::Running;
    static inline eOutcome s_lastOutcome = eOutcome::Running;
    bool _leftByPause = false;
    std::string _failure;
};

}  // namespace Tamarisk::App
