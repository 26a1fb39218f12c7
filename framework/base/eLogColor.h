// Colour tags of the framework's log lines.
#pragma once

namespace Kvo {

enum class eLogColor {
    BLACK = 0,
    RED = 1,
    YELLOW = 2,
    BLUE = 3,
    GRAY = 4,
    GREEN = 5,
    CYAN = 6,
    CLEAR = 7,
    // The console's own colour: written without a tag.
    WHITE = 8,
};

}  // namespace Kvo
