// The framework's one timer service: a component on the persistent node "KScheduler"
// that advances every live KScheduledEvent once per frame by the frame time, runs the
// per-frame updatables, and offers the ways back onto the main thread.
//
// Tick order: queued removals leave the active list first; then the events are visited
// from the newest to the oldest (so events due in the same tick fire newest first), and
// events added during the walk wait for the next tick; then the updatables, newest first.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/base/KLogger.h"
#include "framework/core/KScheduledEvent.h"
#include "framework/core/WaitForMainThread.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace Kvo {

// A per-frame callback; compared by identity, so keep the handle to cancel it.
using KUpdatable = std::shared_ptr<const std::function<void()>>;

class KScheduler final : public Engine::Behaviour {
public:
    using EventPtr = std::shared_ptr<KScheduledEvent>;

    // Found among the active scene objects or made on a node "KScheduler", on first use;
    // survives scene changes. nullptr without an engine or once the engine has quit.
    // Any thread may ask once the scheduler exists (to post through AddMainThreadCommand);
    // only the main thread makes it, so a worker asking before then gets nullptr and an
    // error.
    static KScheduler* Instance();

    ~KScheduler() override;

    const std::vector<EventPtr>& ActiveEvents() const { return _active_events; }
    const std::vector<EventPtr>& RemoveEvents() const { return _remove_events; }
    // The frame time used by the last tick.
    float DeltaTime() const { return _delta_time; }
    // Multiplies the engine's frame time for every event of this scheduler.
    float TimeScale() const { return _global_time_scale; }
    void SetTimeScale(float scale) { _global_time_scale = scale; }

    // A one-shot after delay seconds (a delay of 0 or less fires on the next tick that
    // visits it). The arguments are copied into the event now.
    template <class F, class... Args>
    EventPtr Schedule(float delay, F&& callback, Args&&... args) {
        auto event = Make(delay, std::forward<F>(callback), std::forward<Args>(args)...);
        event->Play();
        return event;
    }

    // Every delay seconds, the first call one period from now. A delay of 0 or less calls
    // the callback once, now, with a warning, and gives no event.
    template <class F, class... Args>
    EventPtr Repeat(float delay, F&& callback, Args&&... args) {
        if (delay <= 0.0f) {
            KLogger::WriteWarning("[Warning] Repeat Delay is Zero. Function Call Just Once.");
            std::invoke(callback, args...);
            return nullptr;
        }
        auto event = Make(delay, std::forward<F>(callback), std::forward<Args>(args)...);
        event->Repeat();
        return event;
    }

    // Detaches the event at the start of the next tick (it still gets its update in the
    // current tick if the walk has not reached it) and clears the caller's handle.
    static void Cancel(EventPtr& event);

    static WaitForMainThread Wait(float duration) { return WaitForMainThread(duration); }
    // A zero-delay wait; makes sure the instance exists first.
    static WaitForMainThread WaitMainThread();

    static KUpdatable MakeUpdatable(std::function<void()> callback) {
        return std::make_shared<const std::function<void()>>(std::move(callback));
    }
    void AddUpdatable(KUpdatable callback) { _updateObjects.push_back(std::move(callback)); }
    // Takes the callback out at the next tick.
    void CancelUpdatable(const KUpdatable& callback) { _removeObjects.push_back(callback); }

    void AddMainThreadCommand(std::function<void()> callback) { RunOnMainScheduler(std::move(callback)); }
    // On the main thread: runs the callback now. Elsewhere: posts it to the main thread's
    // dispatcher, where it runs at the start of the next frame; the caller does not wait.
    static void RunOnMainScheduler(std::function<void()> callback);

    // One tick with the given frame time; Update calls it with the engine's.
    void Tick(float deltaTime);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    friend class KScheduledEvent;

    // Takes scheduler out of what other threads see, if it is what they see.
    static void Withdraw(KScheduler* scheduler);

    template <class F, class... Args>
    EventPtr Make(float delay, F&& callback, Args&&... args) {
        using Event = KScheduledEventInst<std::decay_t<Args>...>;
        return std::make_shared<Event>(this, delay, typename Event::ActionType(std::forward<F>(callback)),
                                       std::forward<Args>(args)...);
    }

    std::vector<EventPtr> _active_events;
    std::vector<EventPtr> _remove_events;
    // Where the removal queue goes while its events are released, so that a destructor
    // that pauses another event queues it for the next tick; reused, never shrunk.
    std::vector<EventPtr> _removeScratch;
    std::vector<KUpdatable> _updateObjects;
    std::vector<KUpdatable> _removeObjects;
    float _delta_time = 0.0f;
    float _global_time_scale = 1.0f;

    // A Ref: reads as none once the scheduler's node is gone (the end of an engine run),
    // so the next use makes a new one instead of touching a destroyed component.
    static Engine::Ref<KScheduler> s_instance;
    // What other threads read: the main thread publishes the instance once it has it and
    // withdraws it when the scheduler goes. A Ref's liveness is the main thread's alone.
    static std::atomic<KScheduler*> s_published;
    static std::mutex s_syncobj;
};

}  // namespace Kvo
