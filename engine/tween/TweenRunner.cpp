// The tween timeline: delays, loops, completion and sequences, advanced once per frame.
// Time is kept in double precision, and a loop counts as ended once its time is within a
// microsecond of the end, so sums of 32-bit frame times land on the frame they should.
#include "engine/tween/TweenRunner.h"

#include "engine/core/Object.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

constexpr double kEps = 1e-6;
// Serials run across runners, so a handle from an engine that has gone never matches.
std::uint64_t g_serial = 0;

}  // namespace

TweenRunner::TweenRunner() = default;

TweenRunner::~TweenRunner() = default;

std::uint32_t TweenRunner::Create(Object* target, std::unique_ptr<TweenChannel> channel, float duration) {
    std::uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
        At(index) = Record{};
    } else {
        index = _recordCount++;
        if ((index & (kChunk - 1)) == 0) _chunks.push_back(std::make_unique<Record[]>(kChunk));
    }
    Record& r = At(index);
    r.serial = ++g_serial;
    r.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    r.channel = std::move(channel);
    if (target) {
        r.target = Ref<Object>(target);
        r.hasTarget = true;
    }
    _active.push_back(index);
    return index;
}

TweenRunner::Record* TweenRunner::Find(std::uint32_t index, std::uint64_t serial) {
    if (serial == 0 || index >= _recordCount) return nullptr;
    Record& r = At(index);
    return r.serial == serial ? &r : nullptr;
}

TweenRunner::Callbacks& TweenRunner::CallbacksOf(Record& r) {
    if (!r.callbacks) r.callbacks = std::make_unique<Callbacks>();
    return *r.callbacks;
}

void TweenRunner::Call(std::uint32_t index, std::function<void()> Callbacks::*which) {
    Record& r = At(index);
    if (!r.callbacks || !((*r.callbacks).*which)) return;
    // A copy: the callback may replace itself or end the tween.
    auto callback = (*r.callbacks).*which;
    callback();
}

double TweenRunner::LoopLength(const Record& r) const {
    return r.sequence ? r.sequence->length : static_cast<double>(r.duration);
}

double TweenRunner::TotalLength(const Record& r) const {
    return r.delay + LoopLength(r) * std::max(1, r.loops);
}

std::size_t TweenRunner::ActiveCount() const {
    std::size_t n = 0;
    for (std::uint32_t i : _active)
        if (!At(i).killed && At(i).parent == kNone) ++n;
    return n;
}

void TweenRunner::Update(float deltaTime, float unscaledDeltaTime) {
    const std::size_t count = _active.size();
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t index = _active[k];
        Record& r = At(index);
        if (r.parent != kNone || r.killed) continue;
        Advance(index, r.ignoreTimeScale ? unscaledDeltaTime : deltaTime);
    }
    // Finished tweens go; those made during the walk stay for the next frame.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < _active.size(); ++k) {
        const std::uint32_t index = _active[k];
        Record& r = At(index);
        if (r.parent != kNone) continue;  // now driven by its sequence
        if (r.killed) {
            Free(index);
            continue;
        }
        _active[kept++] = index;
    }
    _active.resize(kept);
}

void TweenRunner::Begin(std::uint32_t index) {
    Record& r = At(index);
    r.started = true;
    if (r.channel) r.channel->Capture(r.target.Get());
    Call(index, &Callbacks::onStart);
}

bool TweenRunner::Advance(std::uint32_t index, double dt) {
    Record& r = At(index);
    if (r.killed) return false;
    if (TargetGone(r)) {
        Kill(index, false);
        return false;
    }
    if (r.paused) return true;
    if (!r.started) {
        r.delayElapsed += dt;
        if (r.delayElapsed + kEps < r.delay) return true;
        dt = std::max(0.0, r.delayElapsed - r.delay);
        Begin(index);
        if (r.killed) return false;
    }
    r.elapsed += dt;
    const double loop = LoopLength(r);
    const bool finite = r.loops >= 0 || loop <= kEps;
    const double end = loop * std::max(1, r.loops);
    if (r.sequence) {
        // Sequence time runs loop by loop, so every call and part on the way is visited.
        SequenceData& s = *r.sequence;
        const double target = finite ? std::min(r.elapsed, end) : r.elapsed;
        while (!r.killed) {
            const bool forward = !(r.loopType == LoopType::Yoyo && s.loop % 2 == 1);
            const bool last = finite && (r.loops < 0 || s.loop >= r.loops - 1);
            const double loopStart = static_cast<double>(s.loop) * loop;
            if (target + kEps >= loopStart + loop) {
                GotoSequence(index, forward ? loop : 0.0, forward);
                if (last || r.killed) break;
                ++s.loop;
                const bool nextForward = !(r.loopType == LoopType::Yoyo && s.loop % 2 == 1);
                if (r.loopType == LoopType::Restart) {
                    s.previous = -1;
                    for (SequenceItem& item : s.items)
                        if (item.child != kNone) At(item.child).completed = false;
                } else {
                    s.previous = nextForward ? 0.0 : loop;
                }
                continue;
            }
            const double local = target - loopStart;
            GotoSequence(index, forward ? local : loop - local, forward);
            break;
        }
    } else {
        Goto(index, r.elapsed);
    }
    if (r.killed) return false;
    Call(index, &Callbacks::onUpdate);
    if (r.killed) return false;
    if (finite && r.elapsed + kEps >= end) {
        r.completed = true;
        Call(index, &Callbacks::onComplete);
        if (!r.killed) {
            r.killed = true;
            Call(index, &Callbacks::onKill);
        }
        return false;
    }
    return true;
}

void TweenRunner::Goto(std::uint32_t index, double time) {
    Record& r = At(index);
    if (r.sequence) {
        // A sequence inside another plays its one loop at the given time.
        const double local = std::clamp(time, 0.0, r.sequence->length);
        GotoSequence(index, local, local >= r.sequence->previous);
        return;
    }
    if (!r.channel) return;
    const double d = r.duration;
    double p = 1.0;
    if (d > 0.0) {
        std::int64_t loop;
        double local;
        if (r.loops >= 0 && time + kEps >= d * r.loops) {
            loop = r.loops - 1;
            local = d;
        } else {
            // Time is never negative, so truncation is the floor (without a library call).
            loop = static_cast<std::int64_t>((time + kEps) / d);
            local = std::max(0.0, time - static_cast<double>(loop) * d);
        }
        p = std::min(1.0, local / d);
        if (r.loopType == LoopType::Yoyo && loop % 2 == 1) p = 1.0 - p;
    }
    const float progress = r.eased ? Math::Ease(r.ease, static_cast<float>(p)) : static_cast<float>(p);
    r.channel->Apply(r.target.Get(), progress);
}

void TweenRunner::GotoSequence(std::uint32_t index, double local, bool forward) {
    Record& r = At(index);
    SequenceData& s = *r.sequence;
    const double previous = s.previous;
    const std::size_t n = s.items.size();
    for (std::size_t k = 0; k < n && !r.killed; ++k) {
        SequenceItem& item = s.items[forward ? k : n - 1 - k];
        if (item.child == kNone) {
            const bool crossed = forward ? (previous < item.start && item.start <= local + kEps)
                                         : (local - kEps <= item.start && item.start < previous);
            if (crossed && item.callback) {
                auto callback = item.callback;
                callback();
            }
            continue;
        }
        Record& c = At(item.child);
        if (c.killed) continue;
        if (TargetGone(c)) {
            Kill(item.child, false);
            continue;
        }
        const double length = TotalLength(c);
        // Only parts whose span the step from the previous time to this one touches move,
        // so a later part does not pull a shared target back to its start too early.
        const bool touched = forward ? (local + kEps >= item.start && previous < item.start + length)
                                     : (local <= item.start + length && previous > item.start);
        if (!touched) continue;
        const double childLocal = local - item.start;
        if (!c.started) {
            if (!forward || childLocal + kEps < c.delay) continue;
            Begin(item.child);
            if (c.killed || r.killed) continue;
        }
        const double play = length - c.delay;
        const double t = std::clamp(childLocal - c.delay, 0.0, play);
        c.elapsed = t;
        Goto(item.child, t);
        if (forward && !c.completed && t + kEps >= play) {
            c.completed = true;
            Call(item.child, &Callbacks::onComplete);
        }
    }
    s.previous = local;
}

void TweenRunner::Kill(std::uint32_t index, bool complete) {
    Record& r = At(index);
    if (r.killed) return;
    if (complete && !r.completed) {
        if (!r.started) {
            Begin(index);
            if (r.killed) return;
        }
        // Endless tweens complete at the end of the loop they are in.
        const double loop = LoopLength(r);
        double end = loop * std::max(1, r.loops);
        if (r.loops < 0 && loop > 0) end = (std::floor(r.elapsed / loop + kEps) + 1) * loop;
        const int loops = r.loops;
        if (r.loops < 0) r.loops = static_cast<int>(std::llround(end / std::max(loop, kEps)));
        r.elapsed = std::max(r.elapsed, end - kEps);
        if (r.sequence) {
            Advance(index, 0.0);  // plays the rest of the timeline, then completes
            r.loops = loops;
            return;
        }
        Goto(index, end);
        r.loops = loops;
        r.completed = true;
        Call(index, &Callbacks::onComplete);
        if (r.killed) return;
    }
    r.killed = true;
    Call(index, &Callbacks::onKill);
}

void TweenRunner::Free(std::uint32_t index) {
    Record& r = At(index);
    if (r.sequence)
        for (const SequenceItem& item : r.sequence->items)
            if (item.child != kNone) Free(item.child);
    r = Record{};
    _free.push_back(index);
}

}  // namespace Engine
