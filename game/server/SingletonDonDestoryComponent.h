// Base of components of which exactly one lives for the whole run (NetworkManager,
// PopupManager): the first one created wins and survives scene changes, a later duplicate's
// node is destroyed, and Instance makes one on a node of its own when none exists.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "framework/core/KSingleton.h"
#include "game/server/BaseComponent.h"

#include <mutex>
#include <typeinfo>

namespace Kvo::Tamarisk {

template <class T>
class SingletonDonDestoryComponent : public BaseComponent {
public:
    // The live instance, made on a new node named after T when there is none (main thread,
    // with a running engine; none otherwise).
    static T* Instance() {
        if (T* live = instance.Get()) return live;
        std::lock_guard lock(sync);
        Engine::World* world = Engine::World::Current();
        if (!world) return nullptr;
        Engine::Node* node = Engine::Node::Create(KSingletonDetail::ClassName(typeid(T)));
        world->DontDestroyOnLoad(node);
        // The creation step registers the new component as the instance.
        return node->AddComponent<T>();
    }
    static bool HasInstance() { return static_cast<bool>(instance); }

protected:
    // Subclasses that override it call it first.
    void Awake() override {
        if (T* live = instance.Get(); live && live != this) {
            Engine::Object::Destroy(GetNode());
            return;
        }
        instance = static_cast<T*>(this);
        if (Engine::World* world = Engine::World::Current()) world->DontDestroyOnLoad(GetNode());
    }
    // False on the duplicate whose node is on its way out: its creation step must do nothing more.
    bool IsTheInstance() const { return instance.Get() == this; }

private:
    static inline std::recursive_mutex sync;
    static inline Engine::Ref<T> instance;
};

}  // namespace Kvo::Tamarisk
