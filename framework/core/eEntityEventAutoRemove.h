// When a framework object's event registrations are undone automatically.
#pragma once

namespace Kvo {

enum class eEntityEventAutoRemove {
    // Never undone automatically.
    None = 0,
    // Undone when the registering object is disabled (and so also before it is destroyed).
    Disable = 1,
    // Undone when the registering object is destroyed.
    Destroy = 2,
};

}  // namespace Kvo
