// The shape of the school service's error body, as the counted retry reads it.
#pragma once

#include "engine/reflect/ReflectFriend.h"

#include <cstdint>
#include <string>

namespace Kvo::Tamarisk {

struct ErrorJson {
    std::string timestamp;
    std::int32_t status = 0;
    std::string error;
    std::string path;
};

}  // namespace Kvo::Tamarisk
