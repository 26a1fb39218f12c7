// Writes the framework's primitive binary encodings (the counterpart of
// KBinaryReader) to a growing byte vector or a std::ostream.
#pragma once

#include "framework/data/serialization/Decimal.h"

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Kvo {

class KBinaryWriter {
public:
    // Appends to the vector, which must outlive the writer.
    explicit KBinaryWriter(std::vector<std::uint8_t>& buffer) : _buffer(&buffer) {}
    // The stream must outlive the writer. A failed stream write throws std::ios_base::failure.
    explicit KBinaryWriter(std::ostream& stream) : _stream(&stream) {}

    void Write(bool value) { Write(static_cast<std::uint8_t>(value ? 1 : 0)); }
    void Write(std::uint8_t value) {
        if (_buffer) _buffer->push_back(value);
        else WriteRaw(&value, 1);
    }
    void Write(std::int8_t value) { Write(static_cast<std::uint8_t>(value)); }
    // The code unit's UTF-8 form. A lone surrogate has none: it throws SerializationError
    // rather than writing a replacement that would read back as another character.
    void Write(char16_t value);
    void Write(std::int16_t value) { WriteLittle(static_cast<std::uint16_t>(value)); }
    void Write(std::uint16_t value) { WriteLittle(value); }
    void Write(std::int32_t value) { WriteLittle(static_cast<std::uint32_t>(value)); }
    void Write(std::uint32_t value) { WriteLittle(value); }
    void Write(std::int64_t value) { WriteLittle(static_cast<std::uint64_t>(value)); }
    void Write(std::uint64_t value) { WriteLittle(value); }
    void Write(float value);
    void Write(double value);
    void Write(const Decimal& value);
    // The 7-bit-prefixed byte count, then the bytes, which are taken to be UTF-8.
    void Write(std::string_view value);
    void Write(const std::string& value) { Write(std::string_view(value)); }
    void Write(const char* value) { Write(std::string_view(value)); }
    // The bytes as they are, with no length.
    void Write(std::span<const std::uint8_t> bytes) { WriteRaw(bytes.data(), bytes.size()); }
    void Write7BitEncodedUInt32(std::uint32_t value);
    // A scalar value's UTF-8 form (1-4 bytes); surrogates and values above U+10FFFF throw.
    void WriteCodePoint(char32_t value);

    // Bytes written through this writer.
    std::size_t Position() const { return _written; }

private:
    template <typename T>
    void WriteLittle(T value) {
        std::uint8_t bytes[sizeof(T)];
        for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
        WriteRaw(bytes, sizeof(T));
    }
    void WriteRaw(const void* data, std::size_t count);

    std::vector<std::uint8_t>* _buffer = nullptr;
    std::ostream* _stream = nullptr;
    std::size_t _written = 0;
};

}  // namespace Kvo
