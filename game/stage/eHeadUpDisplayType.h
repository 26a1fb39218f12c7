// The three markers a stage screen owns: a right pick, a wrong pick, a matched pair.
#pragma once

#include <cstdint>

namespace Kvo::Tamarisk {

enum class eHeadUpDisplayType : std::int32_t { O = 0, X = 1, Succeed = 2, Max = 3 };

}  // namespace Kvo::Tamarisk
