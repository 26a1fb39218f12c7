// The kinds of message box: which buttons it shows.
#pragma once

#include <cstdint>

namespace Kvo {

enum class eMessageBoxType : std::int32_t {
    None = 0,  // no button: stays until code closes it
    OK = 1,
    YESNO = 2,
};

}  // namespace Kvo
