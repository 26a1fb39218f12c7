// The result texts that open an API reply (element 0 of its JSON array); success is the empty text.
#pragma once

#include <string_view>

namespace Kvo::Network {

struct KApiReturnStatus {
    static constexpr std::string_view OK = "";
    static constexpr std::string_view NotSupported = "NotSupported";
    static constexpr std::string_view Error = "Error";
    static constexpr std::string_view Wrong = "Wrong";
    static constexpr std::string_view Invalid_ID = "Invalid_ID";
    static constexpr std::string_view Invalid_Password = "Invalid_Password";
    static constexpr std::string_view Invalid_2ndPassword = "Invalid_2ndPassword";
    static constexpr std::string_view Exists = "Exists";
    static constexpr std::string_view NotExists = "NotExists";
};

}  // namespace Kvo::Network
