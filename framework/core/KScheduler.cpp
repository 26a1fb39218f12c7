#include "framework/core/KScheduler.h"

#include "framework/core/KSingleton.h"

#include "engine/base/Log.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <algorithm>

namespace Kvo {

Engine::Ref<KScheduler> KScheduler::s_instance;
std::atomic<KScheduler*> KScheduler::s_published{nullptr};
std::mutex KScheduler::s_syncobj;

KScheduler::~KScheduler() { Withdraw(this); }

void KScheduler::OnDestroy() { Withdraw(this); }

void KScheduler::Withdraw(KScheduler* scheduler) {
    KScheduler* expected = scheduler;
    s_published.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

KScheduler* KScheduler::Instance() {
    // The handle's liveness belongs to the main thread; other threads read what it published.
    if (!Engine::MainThreadDispatcher::OnMainThread()) {
        if (KScheduler* published = s_published.load(std::memory_order_acquire)) return published;
        Engine::Log::Error(
            "KScheduler.Instance was asked for on a worker thread before the scheduler exists; post to the main "
            "thread and ask there");
        return nullptr;
    }
    std::lock_guard lock(s_syncobj);
    if (KScheduler* existing = s_instance.Get()) return existing;
    Engine::World* world = Engine::World::Current();
    if (!world) {
        Engine::Log::Error("KScheduler.Instance needs a running engine; make an Engine first");
        return nullptr;
    }
    // A world that has quit is tearing its nodes down; a node made now would never run.
    if (world->HasQuit()) return nullptr;
    KScheduler* scheduler = FindOrCreatePersistent<KScheduler>(*world, "KScheduler", true);
    s_instance = scheduler;
    s_published.store(scheduler, std::memory_order_release);
    return scheduler;
}

void KScheduler::Cancel(EventPtr& event) {
    if (event) {
        // The event's own scheduler is the instance; asking it (rather than Instance())
        // never makes a scheduler just to cancel on it during shutdown.
        KScheduler* scheduler = event->_scheduler.Get();
        if (scheduler && event->_listed) {
            scheduler->_remove_events.push_back(event);
            ++event->_removeCount;
        }
    }
    event.reset();
}

WaitForMainThread KScheduler::WaitMainThread() {
    if (Engine::MainThreadDispatcher::OnMainThread()) {
        if (Engine::World::Current()) Instance();
    } else if (Engine::MainThreadDispatcher* dispatcher = Engine::MainThreadDispatcher::Current()) {
        // Only the main thread reads the instance's handle and makes scene objects: it
        // makes the scheduler there if there is none yet.
        dispatcher->Post([] { Instance(); });
    }
    return WaitForMainThread(0.0f);
}

void KScheduler::RunOnMainScheduler(std::function<void()> callback) {
    if (Engine::MainThreadDispatcher::OnMainThread()) {
        if (callback) callback();
        return;
    }
    // Not the main thread: then an engine runs (unless it has just gone), and its
    // dispatcher takes the callback.
    if (Engine::MainThreadDispatcher* dispatcher = Engine::MainThreadDispatcher::Current())
        dispatcher->Post(std::move(callback));
}

void KScheduler::Update() { Tick(Engine::Time::DeltaTime()); }

void KScheduler::Tick(float deltaTime) {
    _delta_time = deltaTime * _global_time_scale;

    if (!_remove_events.empty()) {
        // Each event is listed at most once, so taking out every event that has a queued
        // removal is the same as removing one occurrence per queue entry, in one pass.
        std::erase_if(_active_events, [](const EventPtr& e) {
            if (e->_removeCount == 0) return false;
            e->_listed = false;
            return true;
        });
        _removeScratch.swap(_remove_events);
        for (const EventPtr& e : _removeScratch) e->_removeCount = 0;
        _removeScratch.clear();
    }

    // A callback may destroy the scheduler itself (its node, at once); the walk stops then.
    const Engine::Ref<KScheduler> self(this);
    // Newest first; events appended during the walk lie beyond `count` and wait.
    const std::size_t count = _active_events.size();
    for (std::size_t i = count; i-- > 0;) {
        if (_active_events[i]->Update(_delta_time) && !self) return;
    }

    if (!_removeObjects.empty()) {
        for (const KUpdatable& removed : _removeObjects) {
            auto it = std::find(_updateObjects.begin(), _updateObjects.end(), removed);
            if (it != _updateObjects.end()) _updateObjects.erase(it);
        }
        _removeObjects.clear();
    }
    for (std::size_t i = _updateObjects.size(); i-- > 0;) {
        const KUpdatable callback = _updateObjects[i];
        if (callback && *callback) (*callback)();
        if (!self) return;
    }
}

}  // namespace Kvo
