// The request methods the framework's API calls name.
#pragma once

namespace Kvo::Network {

enum class eWebRequestMethod { Get = 0, Head = 1, Post = 2, Put = 3, Delete = 4, Patch = 5, Merge = 6, Options = 7, Max = 8 };

}  // namespace Kvo::Network
