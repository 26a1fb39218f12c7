// Typed failures of the binary reader and the object-graph serializer.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace Kvo {

// A damaged, hostile or unsupported serialized stream. When the failure has a
// place in the input, the message ends with "at byte offset N" and Offset() gives N.
// Control characters in the message (names and texts quoted from the stream) are
// written as \xNN, so that what() holds the whole message: a NUL would end it early.
class SerializationError : public std::runtime_error {
public:
    explicit SerializationError(const std::string& message) : SerializationError(Made{}, Printable(message), std::nullopt) {}
    SerializationError(const std::string& message, std::size_t offset)
        : SerializationError(Made{}, Printable(message), offset) {}

    std::optional<std::size_t> Offset() const { return _offset; }
    // The message without its place.
    const std::string& Message() const { return _message; }

private:
    struct Made {};
    SerializationError(Made, std::string printable, std::optional<std::size_t> offset)
        : std::runtime_error(offset ? printable + " at byte offset " + std::to_string(*offset) : printable),
          _message(std::move(printable)),
          _offset(offset) {}

    static std::string Printable(const std::string& text) {
        std::string out;
        out.reserve(text.size());
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x20 && byte != 0x7F) {
                out += c;
                continue;
            }
            static constexpr char digits[] = "0123456789ABCDEF";
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 15];
        }
        return out;
    }

    std::string _message;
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
