// Base of manager components of which one instance must exist: found in the scene or
// created on first use, and kept across scene changes when created here.
//
//   class KWindowManager : public KSingleton<KWindowManager> { ... };
//   KWindowManager::Instance()->...
#pragma once

#include "engine/core/Component.h"
#include "engine/base/Log.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

#include <atomic>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

namespace Kvo {

namespace KSingletonDetail {
// "Kvo.KWindowManager" for Kvo::KWindowManager.
std::string FullTypeName(const std::type_info& type);
// "KWindowManager"
std::string ClassName(const std::type_info& type);
}  // namespace KSingletonDetail

// The one way a component that lives for the whole run is found or made: the active T
// among the loaded scene objects (an error when there is more than one; with
// keepFound, its node is then kept across scene changes too), else a new T on the node
// named `nodeName` (made if there is none), which is kept across scene changes. Main
// thread only, with a world that has not quit.
template <class T>
T* FindOrCreatePersistent(Engine::World& world, const std::string& nodeName, bool keepFound) {
    const std::vector<T*> found = world.template FindObjectsOfType<T>();
    if (!found.empty()) {
        if (found.size() > 1)
            Engine::Log::Error("There is more than one " + KSingletonDetail::ClassName(typeid(T)) + " in the scene.");
        if (keepFound) world.DontDestroyOnLoad(found.front()->GetNode());
        return found.front();
    }
    Engine::Node* node = world.Find(nodeName);
    if (!node) node = Engine::Node::Create(nodeName);
    world.DontDestroyOnLoad(node);
    return node->template AddComponent<T>();
}

template <class T>
class KSingleton : public Engine::Behaviour {
public:
    // The instance, or nullptr once the application is quitting. Only the main thread
    // finds or makes it; another thread gets the instance that exists, or nullptr and an
    // error when there is none yet (post to the main thread with
    // KScheduler::RunOnMainScheduler and ask there). What another thread does with it is
    // its own care: the instance is a scene object of the main thread.
    static T* Instance();

protected:
    ~KSingleton() override {
        KSingleton* expected = this;
        s_published.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
    }

    // From now on Instance gives none, so nothing is made again during shutdown. A
    // subclass that overrides this calls it.
    void OnApplicationQuit() override { s_appIsClosing = true; }

private:
    // A Ref, so the instance reads as none once its node is destroyed (a scene change
    // for a found instance, the end of an engine run) and the next use finds or makes one.
    static inline Engine::Ref<T> s_instance;
    // What other threads read: published by the main thread once it has the instance,
    // withdrawn by the instance's destructor or when the main thread finds it gone.
    static inline std::atomic<KSingleton*> s_published{nullptr};
    // Recursive: the new component's Awake may ask for Instance again.
    static inline std::recursive_mutex s_syncobj;
    static inline std::atomic<bool> s_appIsClosing{false};
};

template <class T>
T* KSingleton<T>::Instance() {
    // The handle's liveness and the world belong to the main thread; other threads read
    // what it published.
    if (!Engine::MainThreadDispatcher::OnMainThread()) {
        if (s_appIsClosing.load()) return nullptr;
        if (KSingleton* published = s_published.load(std::memory_order_acquire)) return static_cast<T*>(published);
        Engine::Log::Error("[KSingleton] " + KSingletonDetail::ClassName(typeid(T)) +
                           ".Instance was asked for on a worker thread before it exists; post to the main thread "
                           "and ask there");
        return nullptr;
    }
    if (s_appIsClosing.load()) {
        Engine::World* world = Engine::World::Current();
        if (!world || world->HasQuit()) return nullptr;
        // A world that has not quit was made after the quit: the application runs again.
        s_appIsClosing = false;
    }
    std::lock_guard lock(s_syncobj);
    if (T* existing = s_instance.Get()) return existing;
    // Gone (its node destroyed) though its memory may not be freed yet: no thread gets it.
    s_published.store(nullptr, std::memory_order_release);
    Engine::World* world = Engine::World::Current();
    if (!world) {
        Engine::Log::Error("[KSingleton] " + KSingletonDetail::ClassName(typeid(T)) +
                           ".Instance needs a running engine; make an Engine first");
        return nullptr;
    }
    // A found instance stays where it is: its scene may replace it on a change.
    T* instance = FindOrCreatePersistent<T>(*world, KSingletonDetail::FullTypeName(typeid(T)), false);
    s_instance = instance;
    s_published.store(instance, std::memory_order_release);
    return instance;
}

}  // namespace Kvo
