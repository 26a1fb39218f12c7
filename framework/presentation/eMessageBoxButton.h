// The button that closed a message box, passed to its answer callbacks.
#pragma once

#include <cstdint>

namespace Kvo {

enum class eMessageBoxButton : std::int32_t {
    OK = 0,
    YES = 1,
    NO = 2,
};

}  // namespace Kvo
