// The named layer table: 32 layers, a few built in, the rest named by the project.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

class Layers {
public:
    static constexpr int Count = 32;
    static constexpr int Default = 0;
    static constexpr int UI = 5;

    // -1 for a name that no layer has.
    static int NameToLayer(std::string_view name);
    // The empty string for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // Names a project layer; the built-in names (0 to 5) cannot be changed.
    static bool Define(int layer, std::string name);
    // Bit mask of the named layers; unknown names are left out.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace Engine
