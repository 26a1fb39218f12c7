// Kind of an item held in the session's item list.
#pragma once

#include <cstdint>

namespace Kvo::Tamarisk {

enum class eItemType : std::int32_t {
    Item01 = 0,
    Item02 = 1,
    Item03 = 2,
    Max = 3,  // count marker
};

}  // namespace Kvo::Tamarisk
