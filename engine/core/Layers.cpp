#include "engine/core/Layers.h"

#include <array>
#include <mutex>

namespace Engine {

namespace {
// The project's layers: "FindObject" holds the pickable targets of a level.
std::array<std::string, Layers::Count>& Table() {
    static std::array<std::string, Layers::Count> table = [] {
        std::array<std::string, Layers::Count> t;
        t[0] = "Default";
        t[1] = "TransparentFX";
        t[2] = "Ignore Raycast";
        t[4] = "Water";
        t[5] = "UI";
        t[8] = "FindObject";
        return t;
    }();
    return table;
}
std::mutex g_mutex;
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    std::lock_guard lock(g_mutex);
    auto& t = Table();
    for (int i = 0; i < Count; ++i)
        if (!t[i].empty() && t[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= Count) return {};
    std::lock_guard lock(g_mutex);
    return Table()[layer];
}

bool Layers::Define(int layer, std::string name) {
    if (layer <= 5 || layer >= Count || name.empty()) return false;
    std::lock_guard lock(g_mutex);
    Table()[layer] = std::move(name);
    return true;
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (auto n : names) {
        int layer = NameToLayer(n);
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

}  // namespace Engine
