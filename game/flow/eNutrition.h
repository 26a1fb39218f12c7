// Nutrition groups of an item, as flags. Part of the game's vocabulary: no rule reads it.
#pragma once

#include <cstdint>

namespace Kvo::Tamarisk {

enum class eNutrition : std::int32_t {
    None = 0,
    Protin = 1,
    Crabhy = 2,
    Vitamin = 4,
    Fat = 8,
    Grain = 16,
    Fruit = 32,
    Vegetable = 64,
    Meat_and_fish = 128,
    Max = 129,  // count marker
};

}  // namespace Kvo::Tamarisk
