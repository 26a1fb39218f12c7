#include "framework/data/files/SimpleDictionary.h"

#include "engine/base/Utf8.h"
#include "framework/base/KFormat.h"
#include "framework/data/files/KFile.h"
#include "framework/data/tables/KDataInfoParse.h"

#include <fstream>

namespace Kvo {

namespace {

// Pieces between the separators, empty ones kept; no separator gives the whole text.
std::vector<std::string_view> Cut(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) break;
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// The one UTF-8 character compare stands for, or "" when it is not exactly one.
std::string_view SingleCharacter(std::string_view compare) {
    if (compare.empty()) return {};
    std::size_t offset = 0;
    const char32_t cp = Engine::Utf8::Next(compare, offset);
    if (offset != compare.size()) return {};
    // A malformed byte does not stand for a character that text could contain.
    if (cp == 0xFFFD && offset == 1) return {};
    return compare;
}

}  // namespace

std::ptrdiff_t SimpleDictionary::IndexOf(std::string_view key) const {
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

std::string SimpleDictionary::Get(std::string_view key) const {
    const std::ptrdiff_t i = IndexOf(key);
    if (i < 0 || static_cast<std::size_t>(i) >= values.size()) return {};
    return values[static_cast<std::size_t>(i)];
}

std::int32_t SimpleDictionary::GetInt(std::string_view key) const {
    return KDataInfoParse::TryParseInteger<std::int32_t>(Get(key)).value_or(0);
}

float SimpleDictionary::GetFloat(std::string_view key) const {
    return KDataInfoParse::TryParseFloat(Get(key)).value_or(0.0f);
}

bool SimpleDictionary::GetBool(std::string_view key) const {
    return KDataInfoParse::TryParseBool(Get(key)).value_or(false);
}

std::vector<std::int32_t> SimpleDictionary::GetIntArray(std::string_view key) const {
    // Positions are UTF-16 positions: the layout counts characters, not bytes.
    const std::u16string text = Engine::Utf8::ToUtf16(Get(key));
    std::vector<std::int32_t> result(text.size() / 2 + 1, 0);
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); i += 2, ++next) {
        const char16_t c = text[i];
        if (c >= u'0' && c <= u'9') result[next] = c - u'0';
    }
    return result;
}

std::vector<float> SimpleDictionary::GetFloatArray(std::string_view name, char32_t separator) const {
    const std::string text = Get(name);
    const std::string sep = Engine::Utf8::FromCodePoint(separator);
    std::vector<float> result;
    for (std::string_view piece : Cut(text, sep)) {
        const auto value = KDataInfoParse::TryParseFloat(piece);
        if (!value)
            throw FormatError("SimpleDictionary.GetFloatArray: the piece \"" + std::string(piece) + "\" of key \"" +
                              std::string(name) + "\" is not a number");
        result.push_back(*value);
    }
    return result;
}

std::vector<std::int32_t> SimpleDictionary::GetIntArray(std::string_view name, std::string_view compare) const {
    const std::string text = Get(name);
    std::vector<std::int32_t> result;
    for (std::string_view piece : Cut(text, SingleCharacter(compare))) {
        if (piece.empty()) {
            result.push_back(0);
            continue;
        }
        const auto value = KDataInfoParse::TryParseInteger<std::int32_t>(piece);
        if (!value)
            throw FormatError("SimpleDictionary.GetIntArray: the piece \"" + std::string(piece) + "\" of key \"" +
                              std::string(name) + "\" is not a 32-bit integer");
        result.push_back(*value);
    }
    return result;
}

void SimpleDictionary::Set(std::string_view key, std::string_view val) {
    const std::ptrdiff_t i = IndexOf(key);
    if (i < 0) {
        // Keep the two lists in step even when a caller shortened values by hand.
        values.resize(keys.size());
        keys.emplace_back(key);
        values.emplace_back(val);
        return;
    }
    if (static_cast<std::size_t>(i) >= values.size()) values.resize(static_cast<std::size_t>(i) + 1);
    values[static_cast<std::size_t>(i)] = std::string(val);
}

void SimpleDictionary::Remove(std::string_view key) {
    const std::ptrdiff_t i = IndexOf(key);
    if (i < 0) return;
    keys.erase(keys.begin() + i);
    if (static_cast<std::size_t>(i) < values.size()) values.erase(values.begin() + i);
}

void SimpleDictionary::Save(const std::string& fileName) const {
    std::string text;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        text += keys[i];
        text += '=';
        if (i < values.size()) text += values[i];
        text += KTextWriter::NewLine;
    }
    KFile::WriteAllText(KFile::DataPath() + "/" + fileName, text);
}

void SimpleDictionary::Load(const std::string& fileName) {
    keys = {};
    values = {};
    try {
        std::ifstream stream(fileName, std::ios_base::in | std::ios_base::binary);
        if (!stream.is_open()) return;
        KTextReader reader(stream);
        while (std::optional<std::string> line = reader.ReadLine()) {
            const std::size_t at = line->find('=');
            if (at == std::string::npos || at == 0) continue;
            Set(std::string_view(*line).substr(0, at), std::string_view(*line).substr(at + 1));
        }
    } catch (const std::exception&) {
        // Loading is best effort by design: what was read so far stays.
    }
}

}  // namespace Kvo
