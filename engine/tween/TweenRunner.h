// The tweens of one engine: their records, and the once-per-frame advance that the engine
// runs in its tween stage (after LateUpdate). Game code goes through Tween and Sequence;
// this is what they reach.
#pragma once

#include "engine/base/CurrentChain.h"
#include "engine/core/Ref.h"
#include "engine/math/Ease.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class Object;

enum class LoopType {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,     // every second loop runs back from the end value to the start value
};

// How a tween reads its start value and writes a progress value (eased, 0 to 1, beyond for
// overshooting curves) to its target.
class TweenChannel {
public:
    virtual ~TweenChannel() = default;
    virtual void Capture(Object* target) = 0;
    virtual void Apply(Object* target, float progress) = 0;
};

class TweenRunner : public CurrentChain<TweenRunner> {
public:
    TweenRunner();
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    // Current(): the runner of the running engine (the most recent one alive), or nullptr.

    // Advances every tween made before this call by the scaled or unscaled frame time.
    // Tweens made by callbacks during it start with the next call.
    void Update(float deltaTime, float unscaledDeltaTime);
    // Tweens playing or waiting at the top level (sequences count once).
    std::size_t ActiveCount() const;

private:
    friend class Tween;
    friend class Sequence;

    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    struct Callbacks {
        std::function<void()> onStart, onUpdate, onComplete, onKill;
    };
    struct SequenceItem {
        double start = 0;
        std::uint32_t child = kNone;  // kNone: a callback
        std::function<void()> callback;
    };
    struct SequenceData {
        std::vector<SequenceItem> items;
        double length = 0;       // end of the last item
        double lastStart = 0;    // where a Join places its tween
        double previous = -1;    // the local time last visited in the current loop
        std::int64_t loop = 0;   // the loop being played
    };
    struct Record {
        double elapsed = 0;       // time played, delay excluded, all loops together
        double delayElapsed = 0;
        float duration = 0;       // of one loop
        float delay = 0;
        int loops = 1;            // -1: endless
        std::uint32_t parent = kNone;
        std::uint64_t serial = 0;  // 0: a free record
        LoopType loopType = LoopType::Restart;
        eEaseCurveType ease = eEaseCurveType::EaseInSine;
        bool eased = false;        // linear until SetEase
        bool ignoreTimeScale = false;
        bool started = false;
        bool paused = false;
        bool completed = false;
        bool killed = false;
        bool hasTarget = false;
        Ref<Object> target;
        std::unique_ptr<TweenChannel> channel;
        std::unique_ptr<Callbacks> callbacks;
        std::unique_ptr<SequenceData> sequence;
    };

    // A new top-level record; its index.
    std::uint32_t Create(Object* target, std::unique_ptr<TweenChannel> channel, float duration);
    Record* Find(std::uint32_t index, std::uint64_t serial);
    Callbacks& CallbacksOf(Record& r);

    // One frame of a top-level tween; false once it is finished (completed or killed).
    bool Advance(std::uint32_t index, double dt);
    bool TargetGone(const Record& r) const { return r.hasTarget && !r.target; }
    void Begin(std::uint32_t index);
    // Puts a tween at a time of its own timeline (delay excluded).
    void Goto(std::uint32_t index, double time);
    void GotoSequence(std::uint32_t index, double local, bool forward);
    // The time from a tween's start (its delay included) to the end of its last loop.
    double TotalLength(const Record& r) const;
    double LoopLength(const Record& r) const;
    void Complete(std::uint32_t index);
    void Kill(std::uint32_t index, bool complete);
    void Call(std::uint32_t index, std::function<void()> Callbacks::*which);
    void Free(std::uint32_t index);

    // Records by index, in chunks of a fixed size, so that adding during an update moves
    // nothing and an index finds its record with a shift.
    static constexpr std::uint32_t kChunk = 256;
    Record& At(std::uint32_t index) { return _chunks[index / kChunk][index % kChunk]; }
    const Record& At(std::uint32_t index) const { return _chunks[index / kChunk][index % kChunk]; }
    std::vector<std::unique_ptr<Record[]>> _chunks;
    std::uint32_t _recordCount = 0;
    std::vector<std::uint32_t> _free;
    // Top-level tweens in order of creation.
    std::vector<std::uint32_t> _active;
};

}  // namespace Engine
