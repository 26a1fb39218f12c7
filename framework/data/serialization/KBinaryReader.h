// Reads the framework's primitive binary encodings (little-endian numbers, 7-bit
// length prefixes, UTF-8 text) from a byte span or a std::istream. Every read
// past the end throws Kvo::EndOfStreamError with the offset where it started.
#pragma once

#include "framework/data/serialization/Decimal.h"
#include "framework/data/serialization/KSerializationError.h"

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

namespace Kvo {

class KBinaryReader {
public:
    // The span must outlive the reader.
    explicit KBinaryReader(std::span<const std::uint8_t> data) : _data(data) {}
    // The stream must outlive the reader; offsets count from where it stood.
    explicit KBinaryReader(std::istream& stream) : _stream(&stream) {}

    bool ReadBoolean() { return ReadByte() != 0; }
    std::uint8_t ReadByte() {
        if (!_stream && _position < _data.size()) return _data[_position++];
        std::uint8_t value;
        ReadRaw(&value, 1);
        return value;
    }
    std::int8_t ReadSByte() { return static_cast<std::int8_t>(ReadByte()); }
    // One UTF-16 code unit from its UTF-8 form (1-3 bytes). A malformed sequence, an
    // encoded surrogate or a 4-byte sequence (which needs two code units) throws
    // SerializationError: there is no single character to give back.
    char16_t ReadChar();
    // One Unicode scalar value from its UTF-8 form (1-4 bytes); malformed input throws.
    char32_t ReadCodePoint();
    std::int16_t ReadInt16() { return static_cast<std::int16_t>(ReadLittle<std::uint16_t>()); }
    std::uint16_t ReadUInt16() { return ReadLittle<std::uint16_t>(); }
    std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadLittle<std::uint32_t>()); }
    std::uint32_t ReadUInt32() { return ReadLittle<std::uint32_t>(); }
    std::int64_t ReadInt64() { return static_cast<std::int64_t>(ReadLittle<std::uint64_t>()); }
    std::uint64_t ReadUInt64() { return ReadLittle<std::uint64_t>(); }
    float ReadSingle();
    double ReadDouble();
    // 16 bytes: low, middle and high words, then the flags word. Bad flags throw SerializationError.
    Decimal ReadDecimal();
    // A 7-bit-prefixed byte count, then that many UTF-8 bytes. Invalid UTF-8 is replaced
    // by U+FFFD per bad sequence, or throws SerializationError when strict UTF-8 is on.
    std::string ReadString();
    // Exactly count bytes (an end-of-stream error otherwise, never a short result).
    std::vector<std::uint8_t> ReadBytes(std::size_t count);
    // Up to five 7-bit groups, low group first, forming an unsigned 32-bit value.
    std::uint32_t Read7BitEncodedUInt32();

    void SetStrictUtf8(bool strict) { _strictUtf8 = strict; }
    // Bytes consumed so far.
    std::size_t Position() const { return _position; }
    // Bytes left in a span reader; SIZE_MAX for a stream reader, whose length is unknown.
    std::size_t Remaining() const;

private:
    template <typename T>
    T ReadLittle() {
        std::uint8_t bytes[sizeof(T)];
        if (!_stream && _data.size() - _position >= sizeof(T)) {
            std::memcpy(bytes, _data.data() + _position, sizeof(T));
            _position += sizeof(T);
        } else {
            ReadRaw(bytes, sizeof(T));
        }
        T value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(T(bytes[i]) << (8 * i));
        return value;
    }
    void ReadRaw(void* destination, std::size_t count);
    std::string DecodeUtf8(std::string&& bytes, std::size_t start) const;

    std::span<const std::uint8_t> _data;
    std::istream* _stream = nullptr;
    std::size_t _position = 0;
    bool _strictUtf8 = false;
};

}  // namespace Kvo
