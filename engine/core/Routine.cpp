/*
 * Runs coroutines in slices: Start runs one up to its first unfinished wait, and Step later polls
 * the wait of the innermost child and resumes it once that is over. When a child ends, control
 * climbs to the parent that awaited it, until one suspends again or the root ends. A frame must
 * not be destroyed while it executes, so a stop that arrives then only sets a flag, which Resume
 * acts on afterwards. Ended entries stay in the list until Step erases them.
 */
#include "engine/core/Routine.h"

#include "engine/core/Component.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <algorithm>

namespace Engine {

namespace Detail {
// The body starts suspended, so the flag rises only when the outside awaitable resumes the handle.
// The frame holds its own share of the flag and frees itself at the end.
SignalCoroutine MakeSignal(std::shared_ptr<std::atomic<bool>> flag) {
    flag->store(true);
    co_return;
}
}  // namespace Detail

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

// Runs the child's first stretch inside the parent's co_await; a child that finishes here never
// suspends the parent, and the two are never linked.
bool Routine::ChildAwaiter::await_ready() {
    child.resume();
    return child.done();
}

void Routine::ChildAwaiter::await_suspend(Handle parent) {
    parent.promise().child = child;
    child.promise().parent = parent;
}

void Routine::ChildAwaiter::await_resume() {
    // The link is cleared before the child is destroyed, otherwise the parent's promise would
    // destroy the same frame again. The error is copied out first because it lives in that frame.
    if (Handle parent = child.promise().parent) parent.promise().child = {};
    std::exception_ptr error = child.promise().error;
    child.destroy();
    child = {};
    if (error) std::rethrow_exception(error);
}

// Awaited in frame 10 at time 2.0 with 0.5 seconds, this stores frame 10 and end time 2.5, so the
// earliest resume is in frame 11, even for a wait of 0.
Routine::promise_type::SimpleWait Routine::promise_type::await_transform(WaitForSeconds w) {
    return {this, Detail::WaitScaled{Time::FrameCount(), static_cast<double>(Time::TimeSinceStart()) + w.seconds}};
}

Routine::promise_type::SimpleWait Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    return {this, Detail::WaitRealtime{Time::FrameCount(), static_cast<double>(Time::UnscaledTime()) + w.seconds}};
}

Routine::promise_type::SimpleWait Routine::promise_type::await_transform(NextFrame) {
    return {this, Detail::WaitFrame{Time::FrameCount()}};
}

bool RoutineHandle::IsRunning() const {
    auto entry = _entry.lock();
    return entry && !entry->finished && !entry->stopped;
}

RoutineRunner::RoutineRunner() = default;

RoutineRunner::~RoutineRunner() {
    for (auto& e : _entries)
        if (!e->finished) Destroy(*e);
}

namespace {
// Float time sums drift by a few ulps; a wait of t seconds is over within that.
constexpr double kTimeSlack = 1e-6;

bool WaitIsOver(const Detail::RoutineWait& wait) {
    return std::visit(
        [](const auto& w) -> bool {
            using W = std::decay_t<decltype(w)>;
            if constexpr (std::is_same_v<W, Detail::WaitNone>) return true;
            else if constexpr (std::is_same_v<W, Detail::WaitFrame>) return Time::FrameCount() > w.afterFrame;
            else if constexpr (std::is_same_v<W, Detail::WaitScaled>)
                return Time::FrameCount() > w.afterFrame && Time::TimeSinceStart() + kTimeSlack >= w.until;
            else if constexpr (std::is_same_v<W, Detail::WaitRealtime>)
                return Time::FrameCount() > w.afterFrame && Time::UnscaledTime() + kTimeSlack >= w.until;
            else if constexpr (std::is_same_v<W, Detail::WaitCondition>) return w.ready();
            else return w.flag->load();
        },
        wait);
}

std::string Where(const Behaviour* owner) {
    return owner && owner->GetNode() ? " on node '" + owner->GetNode()->Path() + "'" : std::string();
}
}  // namespace

// The first stretch runs inside this call, so the returned handle may already read as not running.
// The owner's count goes up beforehand because Destroy, which lowers it, can happen during that
// stretch.
RoutineHandle RoutineRunner::Start(Behaviour* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto entry = std::make_shared<Entry>();
    entry->root = h;
    entry->owner = owner;
    if (owner) ++owner->_routineCount;
    _entries.push_back(entry);
    Resume(*entry, h);
    return RoutineHandle(entry);
}

void RoutineRunner::Stop(const RoutineHandle& handle) {
    auto entry = handle._entry.lock();
    if (!entry || entry->finished) return;
    if (entry->running) entry->stopped = true;  // its frame goes once it has suspended
    else Destroy(*entry);
}

void RoutineRunner::StopAll(Behaviour* owner) {
    if (!owner || owner->_routineCount == 0) return;
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        Entry& e = *_entries[i];
        if (e.owner != owner || e.finished) continue;
        if (e.running) e.stopped = true;
        else Destroy(e);
    }
}

void RoutineRunner::Step() {
    // Routines started by a resumed one are appended past this count and so wait for the next
    // step.
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<Entry> entry = _entries[i];
        if (entry->finished || entry->stopped || entry->running) continue;
        Advance(*entry);
    }
    std::erase_if(_entries, [](const std::shared_ptr<Entry>& e) { return e->finished; });
}

std::size_t RoutineRunner::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(_entries.begin(), _entries.end(), [](const auto& e) { return !e->finished && !e->stopped; }));
}

void RoutineRunner::Advance(Entry& entry) {
    // Only the innermost routine has a wait that matters; its ancestors are suspended on their
    // children.
    Routine::Handle leaf = entry.root;
    while (leaf.promise().child) leaf = leaf.promise().child;
    bool ready = false;
    try {
        ready = WaitIsOver(leaf.promise().wait);
    } catch (const std::exception& e) {
        Log::Error("A routine's wait condition failed" + Where(entry.owner) + ": " + e.what());
        Destroy(entry);
        return;
    }
    if (ready) {
        leaf.promise().wait = Detail::WaitNone{};
        Resume(entry, leaf);
    }
}

void RoutineRunner::Resume(Entry& entry, Routine::Handle h) {
    entry.running = true;
    h.resume();
    // If A awaits B and B awaits C, the end of C resumes B, and A follows only if B ends too. The
    // parent is read before resuming it, since that destroys the finished child's frame.
    while (h.done() && !entry.stopped) {
        Routine::Handle parent = h.promise().parent;
        if (!parent) break;
        parent.resume();
        h = parent;
    }
    entry.running = false;
    if (entry.stopped) Destroy(entry);
    else if (entry.root.done()) Finish(entry);
}

void RoutineRunner::Finish(Entry& entry) {
    // A child's exception is rethrown in its parent, so only one that nobody caught reaches the
    // root and is logged here.
    if (auto error = entry.root.promise().error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Log::Error("A routine failed" + Where(entry.owner) + ": " + e.what());
        } catch (...) {
            Log::Error("A routine failed" + Where(entry.owner) + " with an unknown exception");
        }
    }
    Destroy(entry);
}

void RoutineRunner::Destroy(Entry& entry) {
    if (entry.root) {
        // Destroying the root also frees the children it waits on, as each promise destroys its
        // own child.
        entry.root.destroy();
        entry.root = {};
    }
    entry.finished = true;
    if (entry.owner) {
        --entry.owner->_routineCount;
        entry.owner = nullptr;
    }
}

}  // namespace Engine
