// Laying tweens and calls on a sequence's timeline.
#include "engine/tween/Sequence.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Engine {

Sequence::Sequence() {
    TweenRunner* runner = TweenRunner::Current();
    if (!runner) {
        Log::Error("[Sequence] no engine is running; the sequence does nothing");
        return;
    }
    _index = runner->Create(nullptr, nullptr, 0.0f);
    TweenRunner::Record& r = runner->At(_index);
    _serial = r.serial;
    r.sequence = std::make_unique<TweenRunner::SequenceData>();
}

TweenRunner::SequenceData* Sequence::Data(const char* what) const {
    TweenRunner::Record* r = Get();
    if (!r || !r->sequence || r->killed) return nullptr;
    if (r->started) {
        Log::Warning(std::string("[Sequence] ") + what +
                     ": the sequence has already started; lay out its parts before its first frame");
        return nullptr;
    }
    return r->sequence.get();
}

Sequence& Sequence::Add(const Tween& tween, Place place, float at) {
    const char* what = place == Place::Append ? "Append" : (place == Place::Join ? "Join" : "Insert");
    TweenRunner::SequenceData* s = Data(what);
    TweenRunner::Record* child = tween.Get();
    if (!s) return *this;
    if (!child || child->killed) return *this;  // an empty handle (its maker said why) or an ended tween
    if (child == Get() || child->parent != TweenRunner::kNone || child->started) {
        Log::Warning(std::string("[Sequence] ") + what +
                     ": the tween is this sequence, already in a sequence or already playing; it is left out");
        return *this;
    }
    TweenRunner* runner = TweenRunner::Current();
    if (child->loops < 0) {
        Log::Warning(std::string("[Sequence] ") + what + ": an endless tween plays once inside a sequence");
        child->loops = 1;
    }
    if (child->sequence && child->loops > 1) {
        Log::Warning(std::string("[Sequence] ") + what + ": a sequence inside a sequence plays once");
        child->loops = 1;
    }
    child->parent = _index;
    double start = s->length;
    if (place == Place::Join) start = s->lastStart;
    if (place == Place::Insert) start = std::isfinite(at) ? std::max(0.0f, at) : 0.0;
    s->items.push_back({start, tween._index, {}});
    s->length = std::max(s->length, start + runner->TotalLength(*child));
    if (place != Place::Join) s->lastStart = start;
    return *this;
}

Sequence& Sequence::AddCallback(std::function<void()> callback, double at) {
    TweenRunner::SequenceData* s = Data("callback");
    if (!s) return *this;
    s->items.push_back({at, TweenRunner::kNone, std::move(callback)});
    s->lastStart = at;
    s->length = std::max(s->length, at);
    return *this;
}

Sequence& Sequence::Append(const Tween& tween) { return Add(tween, Place::Append, 0); }
Sequence& Sequence::Join(const Tween& tween) { return Add(tween, Place::Join, 0); }
Sequence& Sequence::Insert(float at, const Tween& tween) { return Add(tween, Place::Insert, at); }

Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenRunner::SequenceData* s = Data("AppendInterval")) {
        s->lastStart = s->length;
        s->length += std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    TweenRunner::Record* r = Get();
    return AddCallback(std::move(callback), r && r->sequence ? r->sequence->length : 0.0);
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
    return AddCallback(std::move(callback), std::isfinite(at) ? std::max(0.0f, at) : 0.0);
}

float Sequence::Length() const {
    TweenRunner::Record* r = Get();
    return r && r->sequence ? static_cast<float>(r->sequence->length) : 0.0f;
}

}  // namespace Engine
