#include "framework/data/nrbf/JsonDump.h"

#include "engine/base/Utf8.h"

#include "framework/data/KSerializationError.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace Kvo::Nrbf {

namespace {

using Json = nlohmann::ordered_json;

// A lone surrogate has no UTF-8 form; the dump shows the replacement character.
std::string Utf8(char16_t unit) { return Engine::Utf8::FromCodePoint(unit); }

class Dumper {
public:
    Dumper(const Stream& stream, std::size_t maxDepth)
        : _stream(stream), _maxDepth(maxDepth), _seen(stream.objects.size(), false) {}

    Json Value(const Nrbf::Value& value, std::size_t depth) {
        struct Visitor {
            Dumper& self;
            std::size_t depth;
            Json operator()(std::monostate) const { return nullptr; }
            Json operator()(bool v) const { return v; }
            Json operator()(std::uint8_t v) const { return v; }
            Json operator()(std::int8_t v) const { return v; }
            Json operator()(char16_t v) const { return Utf8(v); }
            Json operator()(std::int16_t v) const { return v; }
            Json operator()(std::uint16_t v) const { return v; }
            Json operator()(std::int32_t v) const { return v; }
            Json operator()(std::uint32_t v) const { return v; }
            Json operator()(std::int64_t v) const { return v; }
            Json operator()(std::uint64_t v) const { return v; }
            Json operator()(float v) const { return NumberJson(v); }
            Json operator()(double v) const { return NumberJson(v); }
            Json operator()(const Decimal& v) const { return v.ToString(); }
            Json operator()(TimeSpan v) const { return v.ticks; }
            Json operator()(DateTime v) const { return v.Ticks(); }
            Json operator()(ObjectRef ref) const { return self.Object(ref, depth); }
        };
        return std::visit(Visitor{*this, depth}, value);
    }

    Json Object(ObjectRef ref, std::size_t depth) {
        const Nrbf::Object& object = _stream.At(ref);
        if (const auto* string = object.AsString()) return string->text;
        if (!object.nested) {
            if (_seen[ref.index]) return Json{{"$ref", object.id}};
            _seen[ref.index] = true;
        }
        if (depth >= _maxDepth)
            throw SerializationError("Object graph is nested deeper than " + std::to_string(_maxDepth) +
                                     " levels; it cannot be dumped");
        Json out = Json::object();
        if (const auto* instance = object.AsClass()) {
            const ClassLayout& layout = *instance->layout;
            out["$class"] = layout.name;
            const Library* library = layout.libraryId ? _stream.FindLibrary(*layout.libraryId) : nullptr;
            out["$library"] = library ? Json(library->name) : Json(nullptr);
            out["$id"] = object.id;
            for (std::size_t i = 0; i < layout.memberNames.size(); ++i)
                out[layout.memberNames[i]] = Value(instance->values[i], depth + 1);
        } else {
            const ArrayObject& array = *object.AsArray();
            out["$array"] = TypeDisplayName(array.elementType);
            out["$id"] = object.id;
            out["lengths"] = array.lengths;
            if (!array.lowerBounds.empty()) out["lowerBounds"] = array.lowerBounds;
            Json items = Json::array();
            for (const auto& item : array.items) items.push_back(Value(item, depth + 1));
            out["items"] = std::move(items);
        }
        return out;
    }

private:
    const Stream& _stream;
    std::size_t _maxDepth;
    std::vector<bool> _seen;
};

}  // namespace

namespace {
Json NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    return value > 0 ? "Infinity" : "-Infinity";
}
}  // namespace

Json NumberJson(float value) {
    if (!std::isfinite(value)) return NonFinite(value);
    // The shortest text that reads back as this float, carried as the double it names.
    char text[64];
    auto result = std::to_chars(text, text + sizeof(text), value);
    *result.ptr = '\0';
    return std::strtod(text, nullptr);
}

Json NumberJson(double value) { return std::isfinite(value) ? Json(value) : NonFinite(value); }

std::string TypeDisplayName(const MemberType& type) {
    switch (type.binaryType) {
        case eBinaryType::Primitive: return std::string(PrimitiveTypeName(type.primitiveType));
        case eBinaryType::String: return "String";
        case eBinaryType::Object: return "Object";
        case eBinaryType::SystemClass:
        case eBinaryType::Class: return type.className;
        case eBinaryType::ObjectArray: return "Object[]";
        case eBinaryType::StringArray: return "String[]";
        case eBinaryType::PrimitiveArray: return std::string(PrimitiveTypeName(type.primitiveType)) + "[]";
    }
    return "Object";
}

nlohmann::ordered_json ToJson(const Stream& stream, std::size_t maxDepth) {
    return Dumper(stream, maxDepth).Object(stream.root, 0);
}

}  // namespace Kvo::Nrbf
