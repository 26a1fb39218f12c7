// The error of a value that is not of the class that was asked for: a deserialised graph
// of another class, an asset of another kind.
#pragma once

#include <stdexcept>
#include <string>

namespace Kvo {

class InvalidCastError : public std::runtime_error {
public:
    explicit InvalidCastError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Kvo
