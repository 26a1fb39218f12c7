/*
 * Keeps lookup answers in two levels, by node id and then by type, and sweeps out destroyed nodes
 * while storing.
 */
#include "framework/util/KUtilComponentCache.h"

#include <algorithm>

namespace Kvo::KUtil {

const ComponentCache::Answer* ComponentCache::Find(const Engine::Node* node, std::type_index type) const {
    if (!node) return nullptr;
    auto entry = _entries.find(node->InstanceId());
    // A Ref to a destroyed node reads null, so a stale entry fails this comparison.
    if (entry == _entries.end() || entry->second.node.Get() != node) return nullptr;
    auto answer = entry->second.answers.find(type);
    return answer == entry->second.answers.end() ? nullptr : &answer->second;
}

void ComponentCache::Store(const Engine::Node* node, std::type_index type, Answer answer) {
    if (!node || !node->IsAlive()) return;
    // The sweep runs before a reference into the map is taken. With 40 survivors the next one
    // comes at 80 entries, with 20 at 64.
    if (_entries.size() >= _sweepAt) {
        DropDestroyedNodes();
        _sweepAt = std::max<std::size_t>(64, _entries.size() * 2);
    }
    NodeEntry& entry = _entries[node->InstanceId()];
    entry.node = const_cast<Engine::Node*>(node);
    entry.answers.insert_or_assign(type, std::move(answer));
}

void ComponentCache::DropDestroyedNodes() {
    std::erase_if(_entries, [](const auto& item) { return !item.second.node; });
}

}  // namespace Kvo::KUtil
