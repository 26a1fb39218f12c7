#include "framework/data/serialization/KBinaryReader.h"

#include "engine/base/Utf8.h"

#include <algorithm>
#include <bit>
#include <istream>
#include <limits>
#include <stdexcept>

namespace Kvo {

std::size_t KBinaryReader::Remaining() const {
    return _stream ? std::numeric_limits<std::size_t>::max() : _data.size() - _position;
}

void KBinaryReader::ReadRaw(void* destination, std::size_t count) {
    if (count == 0) return;
    if (!_stream) {
        if (_data.size() - _position < count) throw EndOfStreamError(count - (_data.size() - _position), _position);
        std::memcpy(destination, _data.data() + _position, count);
        _position += count;
        return;
    }
    _stream->read(static_cast<char*>(destination), static_cast<std::streamsize>(count));
    const auto got = static_cast<std::size_t>(_stream->gcount());
    if (got < count) {
        const std::size_t start = _position;
        _position += got;
        throw EndOfStreamError(count - got, start);
    }
    _position += count;
}

char32_t KBinaryReader::ReadCodePoint() {
    const std::size_t start = _position;
    const std::uint8_t lead = ReadByte();
    if (lead < 0x80) return lead;
    int extra;
    char32_t value;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, value = lead & 0x07, minimum = 0x10000;
    } else {
        throw SerializationError("Invalid UTF-8 lead byte " + std::to_string(lead), start);
    }
    for (int i = 0; i < extra; ++i) {
        const std::uint8_t next = ReadByte();
        if ((next & 0xC0) != 0x80) throw SerializationError("Invalid UTF-8 continuation byte", start);
        value = (value << 6) | (next & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        throw SerializationError("Invalid UTF-8 sequence", start);
    return value;
}

char16_t KBinaryReader::ReadChar() {
    const std::size_t start = _position;
    const char32_t value = ReadCodePoint();
    if (value > 0xFFFF) throw SerializationError("A character outside the 16-bit range cannot be read as one char", start);
    return static_cast<char16_t>(value);
}

float KBinaryReader::ReadSingle() { return std::bit_cast<float>(ReadLittle<std::uint32_t>()); }

double KBinaryReader::ReadDouble() { return std::bit_cast<double>(ReadLittle<std::uint64_t>()); }

Decimal KBinaryReader::ReadDecimal() {
    const std::size_t start = _position;
    const std::uint32_t low = ReadUInt32();
    const std::uint32_t mid = ReadUInt32();
    const std::uint32_t high = ReadUInt32();
    const std::uint32_t flags = ReadUInt32();
    try {
        return Decimal::FromBits(low, mid, high, flags);
    } catch (const std::invalid_argument& e) {
        throw SerializationError(e.what(), start);
    }
}

std::uint32_t KBinaryReader::Read7BitEncodedUInt32() {
    const std::size_t start = _position;
    std::uint32_t value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        const std::uint8_t byte = ReadByte();
        if (shift == 28 && byte > 0x0F) throw SerializationError("7-bit encoded number does not fit 32 bits", start);
        value |= std::uint32_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return value;
    }
    throw SerializationError("7-bit encoded number does not fit 32 bits", start);
}

std::string KBinaryReader::ReadString() {
    const std::size_t start = _position;
    const std::uint32_t length = Read7BitEncodedUInt32();
    if (length > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        throw SerializationError("String length " + std::to_string(length) + " is negative", start);
    const std::size_t textStart = _position;
    std::string bytes;
    if (!_stream) {
        if (Remaining() < length) throw EndOfStreamError(length - Remaining(), _position);
        bytes.assign(reinterpret_cast<const char*>(_data.data() + _position), length);
        _position += length;
    } else {
        // Grown as bytes arrive, so a bogus length cannot force a huge allocation.
        constexpr std::size_t chunk = 64 * 1024;
        while (bytes.size() < length) {
            const std::size_t part = std::min<std::size_t>(chunk, length - bytes.size());
            const std::size_t old = bytes.size();
            bytes.resize(old + part);
            ReadRaw(bytes.data() + old, part);
        }
    }
    return DecodeUtf8(std::move(bytes), textStart);
}

std::string KBinaryReader::DecodeUtf8(std::string&& bytes, std::size_t start) const {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    // The length of the valid sequence at `at`, or 0 for a bad one, which the decoder
    // reads as U+FFFD one byte long (a real U+FFFD is three bytes).
    auto validLength = [&bytes](std::size_t at) -> std::size_t {
        std::size_t next = at;
        const char32_t value = Engine::Utf8::Next(bytes, next);
        return value == 0xFFFD && next == at + 1 ? 0 : next - at;
    };
    while (i < n) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = validLength(i);
        if (length == 0) break;
        i += length;
    }
    if (i == n) return std::move(bytes);
    if (_strictUtf8) throw SerializationError("Invalid UTF-8 in string", start + i);
    std::string repaired(bytes, 0, i);
    while (i < n) {
        const std::size_t length = validLength(i);
        if (length == 0) {
            repaired += "\xEF\xBF\xBD";
            ++i;
        } else {
            repaired.append(bytes, i, length);
            i += length;
        }
    }
    return repaired;
}

std::vector<std::uint8_t> KBinaryReader::ReadBytes(std::size_t count) {
    std::vector<std::uint8_t> bytes;
    if (!_stream) {
        if (Remaining() < count) throw EndOfStreamError(count - Remaining(), _position);
        bytes.assign(_data.begin() + static_cast<std::ptrdiff_t>(_position),
                     _data.begin() + static_cast<std::ptrdiff_t>(_position + count));
        _position += count;
        return bytes;
    }
    constexpr std::size_t chunk = 64 * 1024;
    while (bytes.size() < count) {
        const std::size_t part = std::min<std::size_t>(chunk, count - bytes.size());
        const std::size_t old = bytes.size();
        bytes.resize(old + part);
        ReadRaw(bytes.data() + old, part);
    }
    return bytes;
}

}  // namespace Kvo
