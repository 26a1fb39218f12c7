// A sequence: tweens and calls laid on one timeline. Append puts a tween after everything
// so far, Join runs it together with the last appended one, Insert places it at a time.
// The sequence is a tween itself (ease aside): loops, delay, callbacks and kill apply to
// the whole. Its parts are laid out before it starts (the first tween update after it is
// made); tweens given to a sequence no longer run on their own.
#pragma once

#include "engine/tween/Tween.h"

#include <functional>

namespace Engine {

class Sequence : public Tween {
public:
    // A new, empty sequence of the running engine.
    Sequence();

    Sequence& Append(const Tween& tween);
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float at, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float at, std::function<void()> callback);

    // The timeline's length as laid out so far (one loop).
    float Length() const;

private:
    enum class Place { Append, Join, Insert };
    Sequence& Add(const Tween& tween, Place place, float at);
    Sequence& AddCallback(std::function<void()> callback, double at);
    TweenRunner::SequenceData* Data(const char* what) const;
};

}  // namespace Engine
