// Answers of component lookups kept per scene node and looked-up type, for the cached
// lookups of KUtil and KSceneObjectExtensions. Nodes are keyed by their run-wide
// InstanceId, which is never reused, and components are held as Refs: a destroyed node
// can never be found again, and a destroyed component reads as none. Entries of
// destroyed nodes are dropped as the cache grows.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace Kvo::KUtil {

class ComponentCache {
public:
    // One cached answer: no component, one, or a list.
    struct Answer {
        std::vector<Engine::Ref<Engine::Component>> components;

        template <class T>
        static Answer Of(T* component) {
            Answer a;
            if (component) a.components.emplace_back(component);
            return a;
        }
        template <class T>
        static Answer OfAll(const std::vector<T*>& found) {
            Answer a;
            for (T* component : found) a.components.emplace_back(component);
            return a;
        }
        // The first component still alive as T, or nullptr.
        template <class T>
        T* First() const {
            for (const auto& ref : components)
                if (Engine::Component* c = ref.Get()) return dynamic_cast<T*>(c);
            return nullptr;
        }
        template <class T>
        std::vector<T*> All() const {
            std::vector<T*> out;
            for (const auto& ref : components)
                if (auto* c = dynamic_cast<T*>(ref.Get())) out.push_back(c);
            return out;
        }
    };

    // The answer kept for the node and type, or nullptr.
    const Answer* Find(const Engine::Node* node, std::type_index type) const;
    void Store(const Engine::Node* node, std::type_index type, Answer answer);

    // The kept answer for the node and T, else lookup(node), kept when it found one or
    // when cacheNone. nullptr for a null node.
    template <class T, class Lookup>
    T* FindOrLookUp(Engine::Node* node, Lookup lookup, bool cacheNone) {
        if (!node) return nullptr;
        const std::type_index type(typeid(T));
        if (const Answer* answer = Find(node, type)) return answer->template First<T>();
        T* found = lookup(node);
        if (found || cacheNone) Store(node, type, Answer::Of(found));
        return found;
    }
    // The same for a list lookup; its answer is always kept, an empty list included.
    template <class T, class Lookup>
    std::vector<T*> FindOrLookUpAll(Engine::Node* node, Lookup lookup) {
        if (!node) return {};
        const std::type_index type(typeid(T));
        if (const Answer* answer = Find(node, type)) return answer->template All<T>();
        std::vector<T*> found = lookup(node);
        Store(node, type, Answer::OfAll(found));
        return found;
    }
    // Nodes with kept answers (those of destroyed nodes until the next sweep).
    std::size_t NodeCount() const { return _entries.size(); }

private:
    struct NodeEntry {
        Engine::Ref<Engine::Node> node;
        std::unordered_map<std::type_index, Answer> answers;
    };
    void DropDestroyedNodes();

    std::unordered_map<std::uint64_t, NodeEntry> _entries;
    // Sweeps when the entry count reaches this; doubled after each sweep, so a sweep costs
    // amortised constant time per store.
    std::size_t _sweepAt = 64;
};

}  // namespace Kvo::KUtil
