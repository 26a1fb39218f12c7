// A small ordered store of string keys and values, kept in a text file of "key=value"
// lines, with typed getters that give zero values rather than fail.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kvo {

class SimpleDictionary {
public:
    // Insertion order; values[i] belongs to keys[i]. A key occurs once as long as only
    // Set adds. Public so that callers can walk the entries; a values list shorter than
    // keys reads as empty values.
    std::vector<std::string> keys;
    std::vector<std::string> values;

    // The value of the first entry with exactly this key; "" when there is none.
    std::string Get(std::string_view key) const;
    // Get, then the data tables' scalar rules; 0, 0.0f or false when it does not parse.
    std::int32_t GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    bool GetBool(std::string_view key) const;
    // One-digit values one character apart ("1,2,3" gives [1, 2, 3]): the text's UTF-16
    // length n gives n / 2 + 1 elements, filled from the even positions; a character
    // that is not an ASCII digit gives 0, and a missing key gives [0].
    std::vector<std::int32_t> GetIntArray(std::string_view key) const;
    // Cut at every separator (empty pieces kept, so a missing key is one empty piece);
    // a piece that is not a number throws FormatError.
    std::vector<float> GetFloatArray(std::string_view name, char32_t separator) const;
    // Cut at every character equal to compare (a one-character string; any other string
    // cuts nowhere); an empty piece gives 0, a piece that is not a 32-bit integer throws
    // FormatError.
    std::vector<std::int32_t> GetIntArray(std::string_view name, std::string_view compare) const;

    // Replaces the first entry's value, or appends the entry.
    void Set(std::string_view key, std::string_view val);
    // Removes the first entry with this key, if any.
    void Remove(std::string_view key);
    std::int32_t Count() const { return static_cast<std::int32_t>(keys.size()); }

    // Writes KFile::DataPath() + "/" + fileName, one "key=value" line per entry; file
    // errors (a missing folder included) are thrown as std::system_error.
    void Save(const std::string& fileName) const;
    // Empties the store, then reads fileName as given (not under the data folder): each
    // line whose first '=' is past its start is Set (so a repeated key keeps its first
    // place and its last value); other lines are skipped. Never fails: a missing or
    // unreadable file ends the load quietly with what was read so far.
    void Load(const std::string& fileName);

private:
    // Index of the first entry with the key, or -1.
    std::ptrdiff_t IndexOf(std::string_view key) const;
};

}  // namespace Kvo
