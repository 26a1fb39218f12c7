#include "framework/data/tables/KDataInfo.h"

#include "engine/base/Utf8.h"
#include "framework/base/KFormat.h"
#include "framework/data/tables/KDataInfoParse.h"

#include <utility>

namespace Kvo {

using Engine::eTypeKind;
using Engine::TypeInfo;
using Engine::TypeOf;
using Engine::Value;

namespace {

std::string_view SeparatorsOr(std::string_view separator) {
    return separator.empty() ? KDataInfo::s_defaultSeparator : separator;
}

template <class T, class Parse>
KDataInfoArray<T> ParseArray(std::string_view line, std::string_view separator, Parse parse) {
    KDataInfoArray<T> out;
    for (const std::string& piece : KDataInfo::SplitSeparator(line, separator)) out.push_back(parse(piece));
    return out;
}

// A new object of an Array- or List-kind type holding `items` (of the element type).
template <class T, class Items>
Value MakeSequence(const TypeInfo& type, const Items& items) {
    Value out = Value::Default(type);
    const Engine::ListOps& ops = type.List();
    ops.resize(out.Data(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const T item = items[i];
        ops.write(out.Data(), i, &item);
    }
    return out;
}

Value MakeEnumSequence(const TypeInfo& type, const std::vector<std::int64_t>& numbers) {
    Value out = Value::Default(type);
    const Engine::ListOps& ops = type.List();
    ops.resize(out.Data(), numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) type.Element().WriteEnum(ops.element(out.Data(), i), numbers[i]);
    return out;
}

void RequireList(const TypeInfo& listType, const TypeInfo* element, const char* operation) {
    const bool list = listType.Kind() == eTypeKind::List;
    const bool fits = list && (element == nullptr ? listType.Element().Kind() == eTypeKind::Enum
                                                  : &listType.Element() == element);
    if (!fits)
        throw Engine::ReflectionError(Format("{0} cannot fill {1}: it makes a list of {2}", operation,
                                             listType.FullName(),
                                             element == nullptr ? std::string_view("an enumeration")
                                                                : element->FullName()));
}

// Lists take only the pieces that convert; a text with no pieces gives no list at all.
template <class T, class Convert>
Value ParseList(const TypeInfo& listType, std::string_view line, std::string_view separator, const char* operation,
                Convert convert) {
    RequireList(listType, &TypeOf<T>(), operation);
    const std::vector<std::string> pieces = KDataInfo::SplitSeparator(line, separator);
    if (pieces.empty()) return Value();
    std::vector<T> items;
    for (const std::string& piece : pieces)
        if (std::optional<T> item = convert(piece)) items.push_back(std::move(*item));
    return MakeSequence<T>(listType, items);
}

}  // namespace

bool KDataInfo::ParseExcelSheet(const KSheetRow&) { return true; }

std::optional<std::int64_t> KDataInfo::ColumnOf(const Engine::FieldInfo& field) {
    return field.Attrs().Int(ColumnAttribute);
}

std::vector<std::int64_t> KDataInfo::SkippedRowsOf(const TypeInfo& recordType) {
    for (const TypeInfo* type = &recordType; type != nullptr; type = type->Base())
        if (type->Attrs().Has(SkipRowAttribute)) return type->Attrs().Ints(SkipRowAttribute);
    return {};
}

// Scalars --------------------------------------------------------------------------------

bool KDataInfo::ParseBool(std::string_view input) { return KDataInfoParse::TryParseBool(input).value_or(false); }

std::int32_t KDataInfo::ParseInt(std::string_view input) {
    return KDataInfoParse::TryParseInteger<std::int32_t>(input).value_or(0);
}

std::int64_t KDataInfo::ParseLong(std::string_view input) {
    return KDataInfoParse::TryParseInteger<std::int64_t>(input).value_or(0);
}

float KDataInfo::ParseFloat(std::string_view input) { return KDataInfoParse::TryParseFloat(input).value_or(0.0f); }

double KDataInfo::ParseDouble(std::string_view input) { return KDataInfoParse::TryParseDouble(input).value_or(0.0); }

// Enumerations ---------------------------------------------------------------------------

Value KDataInfo::ParseEnum(const TypeInfo& type, std::string_view str_enum) {
    if (type.Kind() != eTypeKind::Enum)
        throw Engine::ReflectionError(Format("ParseEnum needs an enumeration type, not {0}", type.FullName()));
    const std::optional<std::int64_t> number = type.EnumValue(str_enum);
    if (!number) return Value();
    Value out = Value::Default(type);
    type.WriteEnum(out.Data(), *number);
    return out;
}

std::vector<std::int64_t> KDataInfo::ParseEnumArray(const TypeInfo& enumType, std::string_view str_enum_array,
                                                    std::string_view separator) {
    std::vector<std::int64_t> out;
    for (const std::string& piece : SplitSeparator(str_enum_array, separator))
        out.push_back(enumType.EnumValue(piece).value_or(0));
    return out;
}

std::int32_t KDataInfo::EnumMaskNumber(const TypeInfo& type, std::string_view str_enum_array,
                                       std::string_view separator) {
    std::uint32_t mask = 0;
    for (const std::string& piece : SplitSeparator(str_enum_array, separator))
        if (const auto number = type.EnumValue(piece)) mask |= static_cast<std::uint32_t>(*number);
    return static_cast<std::int32_t>(mask);
}

Value KDataInfo::ParseEnumMask(const TypeInfo& type, std::string_view str_enum_array) {
    if (type.Kind() != eTypeKind::Enum)
        throw Engine::ReflectionError(Format("ParseEnumMask needs an enumeration type, not {0}", type.FullName()));
    Value out = Value::Default(type);
    type.WriteEnum(out.Data(), EnumMaskNumber(type, str_enum_array, {}));
    return out;
}

// Vectors, arrays, lists -----------------------------------------------------------------

Engine::Vector3 KDataInfo::ParseVector3(std::string_view str_in) {
    std::string_view text = str_in;
    while (!text.empty() && text.front() == '"') text.remove_prefix(1);
    while (!text.empty() && text.back() == '"') text.remove_suffix(1);
    const std::vector<std::string_view> pieces = CutAt(text, ',');
    if (pieces.size() < 3) return {0.0f, 0.0f, 0.0f};
    float components[3];
    for (int i = 0; i < 3; ++i) {
        const std::optional<float> value = KDataInfoParse::TryParseFloat(pieces[i]);
        if (!value)
            throw FormatError(Format("Vector component {0} \"{1}\" of \"{2}\" is not a number", i, pieces[i], str_in));
        components[i] = *value;
    }
    return {components[0], components[1], components[2]};
}

std::vector<std::string> KDataInfo::SplitSeparator(std::string_view str_line, std::string_view separator) {
    return KDataInfoParse::Split(str_line, SeparatorsOr(separator));
}

KDataInfoArray<bool> KDataInfo::ParseBoolArray(std::string_view str_line, std::string_view separator) {
    return ParseArray<bool>(str_line, separator, [](const std::string& piece) { return ParseBool(piece); });
}

KDataInfoArray<std::int32_t> KDataInfo::ParseIntArray(std::string_view str_line, std::string_view separator) {
    return ParseArray<std::int32_t>(str_line, separator, [](const std::string& piece) { return ParseInt(piece); });
}

KDataInfoArray<std::int64_t> KDataInfo::ParseLongArray(std::string_view str_line, std::string_view separator) {
    return ParseArray<std::int64_t>(str_line, separator, [](const std::string& piece) { return ParseLong(piece); });
}

KDataInfoArray<float> KDataInfo::ParseFloatArray(std::string_view str_line, std::string_view separator) {
    return ParseArray<float>(str_line, separator, [](const std::string& piece) { return ParseFloat(piece); });
}

KDataInfoArray<std::string> KDataInfo::ParseStringArray(std::string_view str_line, std::string_view separator) {
    return KDataInfoArray<std::string>(SplitSeparator(str_line, separator));
}

Value KDataInfo::ParseIntList(const TypeInfo& listType, std::string_view str_line, std::string_view separator) {
    return ParseList<std::int32_t>(listType, str_line, separator, "ParseIntList", [](const std::string& piece) {
        return KDataInfoParse::TryParseInteger<std::int32_t>(piece);
    });
}

Value KDataInfo::ParseLongList(const TypeInfo& listType, std::string_view str_line, std::string_view separator) {
    return ParseList<std::int64_t>(listType, str_line, separator, "ParseLongList", [](const std::string& piece) {
        return KDataInfoParse::TryParseInteger<std::int64_t>(piece);
    });
}

Value KDataInfo::ParseFloatList(const TypeInfo& listType, std::string_view str_line, std::string_view separator) {
    return ParseList<float>(listType, str_line, separator, "ParseFloatList",
                            [](const std::string& piece) { return KDataInfoParse::TryParseFloat(piece); });
}

Value KDataInfo::ParseStringList(const TypeInfo& listType, std::string_view str_line, std::string_view separator) {
    return ParseList<std::string>(listType, str_line, separator, "ParseStringList",
                                  [](const std::string& piece) -> std::optional<std::string> {
                                      if (piece.empty()) return std::nullopt;
                                      return piece;
                                  });
}

Value KDataInfo::ParseEnumList(const TypeInfo& listType, std::string_view str_line, std::string_view separator) {
    RequireList(listType, nullptr, "ParseEnumList");
    const std::vector<std::string> pieces = SplitSeparator(str_line, separator);
    if (pieces.empty()) return Value();
    std::vector<std::int64_t> numbers;
    for (const std::string& piece : pieces)
        if (const auto number = listType.Element().EnumValue(piece)) numbers.push_back(*number);
    return MakeEnumSequence(listType, numbers);
}

// Maps -----------------------------------------------------------------------------------

std::vector<std::string_view> KDataInfo::CutAt(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t cut; (cut = text.find(separator, start)) != std::string_view::npos; start = cut + 1)
        pieces.push_back(text.substr(start, cut - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

Value KDataInfo::ConvertText(const TypeInfo& type, std::string_view text) {
    auto fail = [&]() -> Value {
        throw FormatError(Format("\"{0}\" is not a valid {1}", text, type.FullName()));
    };
    auto integer = [&]<class I>(I*) -> Value {
        const std::optional<I> value = KDataInfoParse::TryParseInteger<I>(text);
        return value ? Value(*value) : fail();
    };
    switch (type.Kind()) {
        case eTypeKind::Bool: {
            const auto value = KDataInfoParse::TryParseBool(text);
            return value ? Value(*value) : fail();
        }
        case eTypeKind::Char16: {
            // Exactly one character of one UTF-16 code unit. A malformed sequence decodes
            // as U+FFFD one byte long; a real U+FFFD takes three.
            if (text.empty()) return fail();
            std::size_t end = 0;
            const char32_t cp = Engine::Utf8::Next(text, end);
            if (end != text.size() || cp > 0xFFFF || (cp == 0xFFFD && end == 1)) return fail();
            return Value(static_cast<char16_t>(cp));
        }
        case eTypeKind::Int8: return integer(static_cast<std::int8_t*>(nullptr));
        case eTypeKind::UInt8: return integer(static_cast<std::uint8_t*>(nullptr));
        case eTypeKind::Int16: return integer(static_cast<std::int16_t*>(nullptr));
        case eTypeKind::UInt16: return integer(static_cast<std::uint16_t*>(nullptr));
        case eTypeKind::Int32: return integer(static_cast<std::int32_t*>(nullptr));
        case eTypeKind::UInt32: return integer(static_cast<std::uint32_t*>(nullptr));
        case eTypeKind::Int64: return integer(static_cast<std::int64_t*>(nullptr));
        case eTypeKind::UInt64: return integer(static_cast<std::uint64_t*>(nullptr));
        case eTypeKind::Float: {
            const auto value = KDataInfoParse::TryParseFloat(text);
            return value ? Value(*value) : fail();
        }
        case eTypeKind::Double: {
            const auto value = KDataInfoParse::TryParseDouble(text);
            return value ? Value(*value) : fail();
        }
        case eTypeKind::String: return Value(std::string(text));
        default:
            throw FormatError(Format("Map parts cannot be converted from text to {0}", type.FullName()));
    }
}

void KDataInfo::ParseDictionary(std::string_view str_line, const TypeInfo& mapType, void* dict, const TypeInfo& t1,
                                const TypeInfo& t2, char sep1, char sep2) {
    if (mapType.Kind() != eTypeKind::Map || &mapType.Key() != &t1 || &mapType.Mapped() != &t2)
        throw Engine::ReflectionError(Format("ParseDictionary cannot fill {0} with {1} keys and {2} values",
                                             mapType.FullName(), t1.FullName(), t2.FullName()));
    const Engine::MapOps& ops = mapType.Map();
    ForEachEntry(str_line, sep1, sep2, [&](std::string_view keyText, std::string_view valueText) {
        const Value key = ConvertText(t1, keyText);
        const Value value = ConvertText(t2, valueText);
        if (ops.find(dict, key.Data()) != nullptr)
            throw FormatError(Format("The key \"{0}\" appears twice in \"{1}\"", keyText, str_line));
        bool inserted = false;
        void* slot = ops.insert(dict, key.Data(), inserted);
        t2.CopyAssign(slot, value.Data());
    });
}

// Cells ----------------------------------------------------------------------------------

Value KDataInfo::AutoConvert(const TypeInfo& type, std::string_view input) const {
    switch (type.Kind()) {
        case eTypeKind::Bool: return Value(ParseBool(input));
        case eTypeKind::Int32: return Value(ParseInt(input));
        case eTypeKind::Int64: return Value(ParseLong(input));
        case eTypeKind::Float: return Value(ParseFloat(input));
        case eTypeKind::Double: return Value(ParseDouble(input));
        case eTypeKind::String: return Value(std::string(input));
        case eTypeKind::Enum: return ParseEnum(type, input);
        default: break;
    }
    if (&type == &TypeOf<Engine::Vector3>()) return Value(ParseVector3(input));
    if (type.Kind() == eTypeKind::Array) {
        const TypeInfo& element = type.Element();
        switch (element.Kind()) {
            case eTypeKind::Enum: return MakeEnumSequence(type, ParseEnumArray(element, input));
            case eTypeKind::Bool: return MakeSequence<bool>(type, ParseBoolArray(input));
            case eTypeKind::Int32: return MakeSequence<std::int32_t>(type, ParseIntArray(input));
            case eTypeKind::Int64: return MakeSequence<std::int64_t>(type, ParseLongArray(input));
            case eTypeKind::Float: return MakeSequence<float>(type, ParseFloatArray(input));
            case eTypeKind::String: return MakeSequence<std::string>(type, ParseStringArray(input));
            default: return Value();
        }
    }
    if (type.Kind() == eTypeKind::List) {
        switch (type.Element().Kind()) {
            case eTypeKind::Enum: return ParseEnumList(type, input);
            case eTypeKind::Int32: return ParseIntList(type, input);
            case eTypeKind::Int64: return ParseLongList(type, input);
            case eTypeKind::Float: return ParseFloatList(type, input);
            case eTypeKind::String: return ParseStringList(type, input);
            default: return Value();
        }
    }
    if (type.Kind() == eTypeKind::Map) {
        Value map = Value::Default(type);
        ParseDictionary(input, type, map.Data(), type.Key(), type.Mapped(), '#', ',');
        return map;
    }
    return Value();
}

TAMARISK_REFLECT_CLASS(KDataInfo, "Kvo.KDataInfo") {
    type.Base<KNetData>().Property("IsValid", &KDataInfo::IsValid);
}

}  // namespace Kvo
