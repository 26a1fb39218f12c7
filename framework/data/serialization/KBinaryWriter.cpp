#include "framework/data/serialization/KBinaryWriter.h"

#include "engine/base/Utf8.h"
#include "framework/data/serialization/KSerializationError.h"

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
    // Checked here: the UTF-8 encoder would write U+FFFD, which reads back as another character.
    if (value >= 0xD800 && value <= 0xDFFF)
        throw SerializationError("Surrogate characters are not allowed as a single char (U+" +
                                 std::to_string(static_cast<std::uint32_t>(value)) + ")");
    if (value > 0x10FFFF) throw SerializationError("Code point above U+10FFFF cannot be written");
    std::string bytes;
    Engine::Utf8::Append(bytes, value);
    WriteRaw(bytes.data(), bytes.size());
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
