// Typed failures of the reflection registry, for callers that asked for a result
// (a member call, a value read, an object creation).
#pragma once

#include <stdexcept>
#include <string>

namespace Engine {

// A member, type or call that the registry cannot serve as asked.
class ReflectionError : public std::runtime_error {
public:
    explicit ReflectionError(const std::string& message) : std::runtime_error(message) {}
};

// A dynamic value read as a type it does not hold and cannot be converted to.
class ValueCastError : public ReflectionError {
public:
    explicit ValueCastError(const std::string& message) : ReflectionError(message) {}
};

}  // namespace Engine
