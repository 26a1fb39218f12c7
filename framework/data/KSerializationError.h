// Typed failures of the binary reader and the object-graph serializer.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

namespace Kvo {

// A damaged, hostile or unsupported serialized stream. When the failure has a
// place in the input, the message ends with "at byte offset N" and Offset() gives N.
class SerializationError : public std::runtime_error {
public:
    explicit SerializationError(const std::string& message) : std::runtime_error(message) {}
    SerializationError(const std::string& message, std::size_t offset)
        : std::runtime_error(message + " at byte offset " + std::to_string(offset)), _offset(offset) {}

    std::optional<std::size_t> Offset() const { return _offset; }

private:
    std::optional<std::size_t> _offset;
};

// A read ran past the end of its input. It is a SerializationError so that a
// caller decoding a stream needs to catch one type only.
class EndOfStreamError : public SerializationError {
public:
    EndOfStreamError(std::size_t needed, std::size_t offset)
        : SerializationError("Unable to read beyond the end of the stream: " + std::to_string(needed) +
                                 " more bytes needed",
                             offset) {}
};

}  // namespace Kvo
