#include "framework/data/KBinaryWriter.h"

#include "framework/data/KSerializationError.h"

#include <bit>
#include <limits>
#include <ostream>

namespace Kvo {

void KBinaryWriter::WriteRaw(const void* data, std::size_t count) {
    if (count == 0) return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (_buffer) {
        _buffer->insert(_buffer->end(), bytes, bytes + count);
    } else {
        _stream->write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
        if (!*_stream) throw std::ios_base::failure("KBinaryWriter: the output stream failed");
    }
    _written += count;
}

void KBinaryWriter::WriteCodePoint(char32_t value) {
    std::uint8_t bytes[4];
    std::size_t count;
    if (value < 0x80) {
        bytes[0] = static_cast<std::uint8_t>(value);
        count = 1;
    } else if (value < 0x800) {
        bytes[0] = static_cast<std::uint8_t>(0xC0 | (value >> 6));
        bytes[1] = static_cast<std::uint8_t>(0x80 | (value & 0x3F));
        count = 2;
    } else if (value >= 0xD800 && value <= 0xDFFF) {
        throw SerializationError("Surrogate characters are not allowed as a single char (U+" +
                                 std::to_string(static_cast<std::uint32_t>(value)) + ")");
    } else if (value < 0x10000) {
        bytes[0] = static_cast<std::uint8_t>(0xE0 | (value >> 12));
        bytes[1] = static_cast<std::uint8_t>(0x80 | ((value >> 6) & 0x3F));
        bytes[2] = static_cast<std::uint8_t>(0x80 | (value & 0x3F));
        count = 3;
    } else if (value <= 0x10FFFF) {
        bytes[0] = static_cast<std::uint8_t>(0xF0 | (value >> 18));
        bytes[1] = static_cast<std::uint8_t>(0x80 | ((value >> 12) & 0x3F));
        bytes[2] = static_cast<std::uint8_t>(0x80 | ((value >> 6) & 0x3F));
        bytes[3] = static_cast<std::uint8_t>(0x80 | (value & 0x3F));
        count = 4;
    } else {
        throw SerializationError("Code point above U+10FFFF cannot be written");
    }
    WriteRaw(bytes, count);
}

void KBinaryWriter::Write(char16_t value) { WriteCodePoint(value); }

void KBinaryWriter::Write(float value) { WriteLittle(std::bit_cast<std::uint32_t>(value)); }

void KBinaryWriter::Write(double value) { WriteLittle(std::bit_cast<std::uint64_t>(value)); }

void KBinaryWriter::Write(const Decimal& value) {
    WriteLittle(value.Low());
    WriteLittle(value.Mid());
    WriteLittle(value.High());
    WriteLittle(value.Flags());
}

void KBinaryWriter::Write7BitEncodedUInt32(std::uint32_t value) {
    std::uint8_t bytes[5];
    std::size_t count = 0;
    while (value >= 0x80) {
        bytes[count++] = static_cast<std::uint8_t>(value | 0x80);
        value >>= 7;
    }
    bytes[count++] = static_cast<std::uint8_t>(value);
    WriteRaw(bytes, count);
}

void KBinaryWriter::Write(std::string_view value) {
    if (value.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw SerializationError("String of " + std::to_string(value.size()) + " bytes is too long to write");
    Write7BitEncodedUInt32(static_cast<std::uint32_t>(value.size()));
    WriteRaw(value.data(), value.size());
}

}  // namespace Kvo
