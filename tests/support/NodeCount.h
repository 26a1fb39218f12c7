// How many nodes a world holds, every subtree counted: what tests and benchmarks compare to
// show that nothing was left behind.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/World.h"

#include <cstddef>

namespace TestSupport {

inline std::size_t CountNodes(const Engine::Node& node) {
    std::size_t n = 1;
    for (const auto& child : node.Children()) n += CountNodes(*child);
    return n;
}

inline std::size_t CountNodes(const Engine::World& world) {
    std::size_t n = 0;
    for (const Engine::Node* root : world.RootNodes()) n += CountNodes(*root);
    return n;
}

}  // namespace TestSupport
