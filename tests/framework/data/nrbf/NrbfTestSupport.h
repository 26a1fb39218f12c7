// Shared helpers of the NRBF tests: fixture files and a small record builder for
// hand-made (hostile) streams.
#pragma once

#include "tests/support/FileBytes.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace NrbfTest {

inline std::filesystem::path FixtureDir() { return std::filesystem::path(TAMARISK_FIXTURES) / "nrbf"; }

using TestSupport::ReadBytes;
inline std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) { return ReadBytes(path); }

inline std::vector<std::string> FixtureNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FixtureDir()))
        if (entry.path().extension() == ".bin") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Little-endian record bytes, written by hand so that a test shows the exact fault.
struct Bytes {
    std::vector<std::uint8_t> data;
    Bytes& U8(int v) { data.push_back(static_cast<std::uint8_t>(v)); return *this; }
    Bytes& I32(std::int32_t v) {
        for (int i = 0; i < 4; ++i) data.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& Str(const std::string& s) {
        std::size_t n = s.size();
        while (n >= 0x80) { data.push_back(static_cast<std::uint8_t>(n | 0x80)); n >>= 7; }
        data.push_back(static_cast<std::uint8_t>(n));
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& Header(std::int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
    Bytes& Library(std::int32_t id, const std::string& name = "Lib") { return U8(12).I32(id).Str(name); }
    // ClassWithMembersAndTypes with Object-typed members.
    Bytes& ObjectClass(std::int32_t id, const std::string& name, std::vector<std::string> members, std::int32_t library) {
        U8(5).I32(id).Str(name).I32(static_cast<std::int32_t>(members.size()));
        for (const auto& m : members) Str(m);
        for (std::size_t i = 0; i < members.size(); ++i) U8(2);
        return I32(library);
    }
    Bytes& End() { return U8(11); }
};

}  // namespace NrbfTest
