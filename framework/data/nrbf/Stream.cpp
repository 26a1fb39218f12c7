#include "framework/data/nrbf/Stream.h"

#include <algorithm>

namespace Kvo::Nrbf {

std::optional<ePrimitiveType> PrimitiveTypeOf(const Value& value) {
    struct Visitor {
        std::optional<ePrimitiveType> operator()(std::monostate) const { return std::nullopt; }
        std::optional<ePrimitiveType> operator()(ObjectRef) const { return std::nullopt; }
        std::optional<ePrimitiveType> operator()(bool) const { return ePrimitiveType::Boolean; }
        std::optional<ePrimitiveType> operator()(std::uint8_t) const { return ePrimitiveType::Byte; }
        std::optional<ePrimitiveType> operator()(char16_t) const { return ePrimitiveType::Char; }
        std::optional<ePrimitiveType> operator()(const Decimal&) const { return ePrimitiveType::Decimal; }
        std::optional<ePrimitiveType> operator()(double) const { return ePrimitiveType::Double; }
        std::optional<ePrimitiveType> operator()(std::int16_t) const { return ePrimitiveType::Int16; }
        std::optional<ePrimitiveType> operator()(std::int32_t) const { return ePrimitiveType::Int32; }
        std::optional<ePrimitiveType> operator()(std::int64_t) const { return ePrimitiveType::Int64; }
        std::optional<ePrimitiveType> operator()(std::int8_t) const { return ePrimitiveType::SByte; }
        std::optional<ePrimitiveType> operator()(float) const { return ePrimitiveType::Single; }
        std::optional<ePrimitiveType> operator()(TimeSpan) const { return ePrimitiveType::TimeSpan; }
        std::optional<ePrimitiveType> operator()(DateTime) const { return ePrimitiveType::DateTime; }
        std::optional<ePrimitiveType> operator()(std::uint16_t) const { return ePrimitiveType::UInt16; }
        std::optional<ePrimitiveType> operator()(std::uint32_t) const { return ePrimitiveType::UInt32; }
        std::optional<ePrimitiveType> operator()(std::uint64_t) const { return ePrimitiveType::UInt64; }
    };
    return std::visit(Visitor{}, value);
}

std::string_view PrimitiveTypeName(ePrimitiveType type) {
    switch (type) {
        case ePrimitiveType::Boolean: return "Boolean";
        case ePrimitiveType::Byte: return "Byte";
        case ePrimitiveType::Char: return "Char";
        case ePrimitiveType::Decimal: return "Decimal";
        case ePrimitiveType::Double: return "Double";
        case ePrimitiveType::Int16: return "Int16";
        case ePrimitiveType::Int32: return "Int32";
        case ePrimitiveType::Int64: return "Int64";
        case ePrimitiveType::SByte: return "SByte";
        case ePrimitiveType::Single: return "Single";
        case ePrimitiveType::TimeSpan: return "TimeSpan";
        case ePrimitiveType::DateTime: return "DateTime";
        case ePrimitiveType::UInt16: return "UInt16";
        case ePrimitiveType::UInt32: return "UInt32";
        case ePrimitiveType::UInt64: return "UInt64";
        case ePrimitiveType::Null: return "Null";
        case ePrimitiveType::String: return "String";
    }
    return "Invalid";
}

std::size_t PrimitiveSize(ePrimitiveType type) {
    switch (type) {
        case ePrimitiveType::Boolean:
        case ePrimitiveType::Byte:
        case ePrimitiveType::SByte: return 1;
        case ePrimitiveType::Int16:
        case ePrimitiveType::UInt16: return 2;
        case ePrimitiveType::Int32:
        case ePrimitiveType::UInt32:
        case ePrimitiveType::Single: return 4;
        case ePrimitiveType::Int64:
        case ePrimitiveType::UInt64:
        case ePrimitiveType::Double:
        case ePrimitiveType::TimeSpan:
        case ePrimitiveType::DateTime: return 8;
        default: return 0;
    }
}

bool IsValidPrimitiveType(std::uint8_t code) { return code >= 1 && code <= 18 && code != 4; }

std::size_t ArrayObject::Count() const {
    std::size_t total = 1;
    for (std::int32_t length : lengths) total *= length > 0 ? static_cast<std::size_t>(length) : 0;
    return lengths.empty() ? 0 : total;
}

const Library* Stream::FindLibrary(std::int32_t id) const {
    auto it = std::find_if(libraries.begin(), libraries.end(), [id](const Library& l) { return l.id == id; });
    return it == libraries.end() ? nullptr : &*it;
}

bool FitsDeclaredType(eBinaryType declared, ePrimitiveType primitive, const Object& target) {
    const ArrayObject* array = target.AsArray();
    switch (declared) {
        case eBinaryType::String: return target.AsString() != nullptr;
        case eBinaryType::ObjectArray: return array && array->elementType.binaryType == eBinaryType::Object;
        case eBinaryType::StringArray: return array && array->elementType.binaryType == eBinaryType::String;
        case eBinaryType::PrimitiveArray:
            return array && array->elementType.binaryType == eBinaryType::Primitive &&
                   array->elementType.primitiveType == primitive;
        default: return true;
    }
}

ObjectRef Stream::Add(Object object) {
    objects.push_back(std::move(object));
    return ObjectRef{static_cast<std::uint32_t>(objects.size() - 1)};
}

ObjectRef Stream::AddString(std::string text) { return Add(Object{0, false, StringObject{std::move(text)}}); }

std::int32_t Stream::AddLibrary(std::string name) {
    std::int32_t id = 1;
    for (const auto& library : libraries) id = std::max(id, library.id + 1);
    libraries.push_back({id, std::move(name)});
    return id;
}

}  // namespace Kvo::Nrbf
