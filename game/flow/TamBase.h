// The game's data file version; nothing reads it at run time.
#pragma once

namespace Kvo::Tamarisk {

class TamBase {
public:
    TamBase() = delete;
    static constexpr float FileVersion = 0.1f;
};

}  // namespace Kvo::Tamarisk
