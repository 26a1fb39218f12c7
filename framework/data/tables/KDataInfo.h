// Base of data-table records (one record per sheet row), and the conversions from
// the text of one sheet cell to the value of one record field: numbers, enumeration
// member names, arrays, lists and maps cut at fixed separator characters.
//
// A record class marks the fields the sheet loader fills and the rows it skips with
// attributes of its registration:
//
//     TAMARISK_REFLECT_CLASS(TamDataInfo_Item, "Kvo.Tamarisk.TamDataInfo_Item") {
//         type.Base<Kvo::KDataInfo>()
//             .ClassAttr(Kvo::KDataInfo::SkipRowAttribute, 0)        // one entry per skipped row
//             .Field("Key", &TamDataInfo_Item::Key).Attr(Kvo::KDataInfo::ColumnAttribute, 0);
//     }
//
// Fields that convert as .NET arrays are KDataInfoArray<T>; std::vector<T> converts as
// a list.
#pragma once

#include "engine/math/Math.h"
#include "engine/reflect/Reflect.h"
#include "framework/data/tables/KDataInfoArray.h"
#include "framework/data/tables/KNetData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Kvo {

class KSheetRow;

class KDataInfo : public KNetData {
public:
    // Field attribute: the 0-based column of the field's cell in a sheet row (an integer).
    static constexpr std::string_view ColumnAttribute = "Column";
    // Class attribute, once per row: a 0-based sheet row (every row counted from the
    // first, header included) that the loader skips.
    static constexpr std::string_view SkipRowAttribute = "SkipRow";

    // Number sign, comma and space: what splits a cell when no separators are given.
    static constexpr std::string_view s_defaultSeparator = "#, ";

    ~KDataInfo() override = default;

    // False ends the sheet at this record (the loader drops it and reads no more rows).
    virtual bool IsValid() const { return true; }
    // A record that reads its row itself; the sheet loader does not call it.
    virtual bool ParseExcelSheet(const KSheetRow& row);
    // Called by the table owner on every record once all tables are loaded.
    virtual void OnDeserialized() {}
    virtual bool CheckValidation() { return true; }

    // The cell text converted for a field of `type`; empty (none) when the type has no
    // conversion or the text names no member of an enumeration. Bad numbers give zero
    // values; a bad vector component or map part throws FormatError, a repeated map key
    // too.
    Engine::Value AutoConvert(const Engine::TypeInfo& type, std::string_view input) const;
    Engine::Value AutoConvert(const Engine::FieldInfo& field, std::string_view input) const {
        return AutoConvert(field.Type(), input);
    }

    // The field's column, or none for a field the loader leaves alone.
    static std::optional<std::int64_t> ColumnOf(const Engine::FieldInfo& field);
    // The rows to skip: those of the nearest class in the chain from `recordType` up
    // that declares any, in declaration order.
    static std::vector<std::int64_t> SkippedRowsOf(const Engine::TypeInfo& recordType);

    // Scalars: the zero value for text that does not parse.
    static bool ParseBool(std::string_view input);
    static std::int32_t ParseInt(std::string_view input);
    static std::int64_t ParseLong(std::string_view input);
    static float ParseFloat(std::string_view input);
    static double ParseDouble(std::string_view input);

    // The member named exactly `str_enum` (letter case counts, numbers are no names).
    template <class T>
    static std::optional<T> ParseEnum(std::string_view str_enum) {
        const auto value = Engine::TypeOf<T>().EnumValue(str_enum);
        if (!value) return std::nullopt;
        return static_cast<T>(*value);
    }
    // A value of the enumeration `type`, or empty.
    static Engine::Value ParseEnum(const Engine::TypeInfo& type, std::string_view str_enum);

    // "x,y,z", quotation marks at either end ignored; (0, 0, 0) for fewer than three
    // components, FormatError for a component that is not a number.
    static Engine::Vector3 ParseVector3(std::string_view str_in);

    // In every function taking `separator`, its UTF-8 characters are the separators and
    // an empty one means s_defaultSeparator.
    static std::vector<std::string> SplitSeparator(std::string_view str_line, std::string_view separator = {});

    // One element per piece, a piece that does not parse as its zero value.
    static KDataInfoArray<bool> ParseBoolArray(std::string_view str_line, std::string_view separator = {});
    static KDataInfoArray<std::int32_t> ParseIntArray(std::string_view str_line, std::string_view separator = {});
    static KDataInfoArray<std::int64_t> ParseLongArray(std::string_view str_line, std::string_view separator = {});
    static KDataInfoArray<float> ParseFloatArray(std::string_view str_line, std::string_view separator = {});
    static KDataInfoArray<std::string> ParseStringArray(std::string_view str_line, std::string_view separator = {});

    // One element per piece: the member it names, or the number 0.
    template <class T>
    static KDataInfoArray<T> ParseEnumArray(std::string_view str_enum_array, std::string_view separator = {}) {
        KDataInfoArray<T> out;
        for (std::int64_t value : ParseEnumArray(Engine::TypeOf<T>(), str_enum_array, separator))
            out.push_back(static_cast<T>(value));
        return out;
    }
    // The numbers of the elements.
    static std::vector<std::int64_t> ParseEnumArray(const Engine::TypeInfo& enumType, std::string_view str_enum_array,
                                                    std::string_view separator = {});

    // A new list of `listType` (a List-kind type of the matching element type:
    // ReflectionError otherwise) with only the pieces that convert; empty (none) when the
    // text has no pieces at all.
    static Engine::Value ParseIntList(const Engine::TypeInfo& listType, std::string_view str_line,
                                      std::string_view separator = {});
    static Engine::Value ParseLongList(const Engine::TypeInfo& listType, std::string_view str_line,
                                       std::string_view separator = {});
    static Engine::Value ParseFloatList(const Engine::TypeInfo& listType, std::string_view str_line,
                                        std::string_view separator = {});
    static Engine::Value ParseStringList(const Engine::TypeInfo& listType, std::string_view str_line,
                                         std::string_view separator = {});
    // The list's element type is the enumeration.
    static Engine::Value ParseEnumList(const Engine::TypeInfo& listType, std::string_view str_line,
                                       std::string_view separator = {});

    // The bitwise OR (as 32-bit integers) of the members named by the pieces; pieces that
    // name none add nothing.
    static Engine::Value ParseEnumMask(const Engine::TypeInfo& type, std::string_view str_enum_array);
    template <class T>
    static T ParseEnumMask(std::string_view str_enum_array, std::string_view separator = {}) {
        return static_cast<T>(EnumMaskNumber(Engine::TypeOf<T>(), str_enum_array, separator));
    }

    // Entries cut at sep1, each cut at sep2 into key and value; entries without exactly
    // two parts are skipped. Parts convert as .NET converts text to the type (numbers,
    // booleans, one-character chars, strings); a part that does not convert throws
    // FormatError. A repeated key keeps its last value.
    template <class T0, class T1>
    static std::unordered_map<T0, T1> ParseDictionary(std::string_view str_line, char sep1, char sep2) {
        std::unordered_map<T0, T1> dict;
        ForEachEntry(str_line, sep1, sep2, [&dict](std::string_view key, std::string_view value) {
            dict[ConvertText(Engine::TypeOf<T0>(), key).template As<T0>()] =
                ConvertText(Engine::TypeOf<T1>(), value).template As<T1>();
        });
        return dict;
    }
    // Adds the entries to `dict`, an object of the Map-kind `mapType` whose key and value
    // types are t1 and t2 (ReflectionError otherwise). A repeated key (also one already in
    // the map) throws FormatError; entries before the failing one stay added.
    static void ParseDictionary(std::string_view str_line, const Engine::TypeInfo& mapType, void* dict,
                                const Engine::TypeInfo& t1, const Engine::TypeInfo& t2, char sep1, char sep2);
    template <class M>
    static void ParseDictionary(std::string_view str_line, M& dict, const Engine::TypeInfo& t1,
                                const Engine::TypeInfo& t2, char sep1, char sep2) {
        ParseDictionary(str_line, Engine::TypeOf<M>(), &dict, t1, t2, sep1, sep2);
    }

    // One map part as a value of exactly `type`; FormatError when it does not convert.
    static Engine::Value ConvertText(const Engine::TypeInfo& type, std::string_view text);

protected:
    KDataInfo() = default;
    KDataInfo(const KDataInfo&) = default;
    KDataInfo& operator=(const KDataInfo&) = default;

    // Kept for derived records; neither this class nor the loader reads it.
    static inline std::int32_t _columnIndex = 0;

private:
    static std::int32_t EnumMaskNumber(const Engine::TypeInfo& type, std::string_view str_enum_array,
                                       std::string_view separator);
    template <class F>
    static void ForEachEntry(std::string_view str_line, char sep1, char sep2, F&& entry) {
        for (std::string_view item : CutAt(str_line, sep1)) {
            const std::vector<std::string_view> parts = CutAt(item, sep2);
            if (parts.size() == 2) entry(parts[0], parts[1]);
        }
    }
    // Like .NET's Split on one character: an empty text is one empty piece.
    static std::vector<std::string_view> CutAt(std::string_view text, char separator);
};

}  // namespace Kvo
