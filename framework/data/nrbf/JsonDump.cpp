// The JSON picture of a decoded stream, written out as it is walked: the records of a
// stream may declare millions of items (a run of nulls costs the decoder nothing), and
// the dump must not hold them all as JSON values at once.
#include "framework/data/nrbf/JsonDump.h"

#include "engine/base/JsonText.h"
#include "engine/base/Utf8.h"

#include "framework/data/serialization/KSerializationError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace Kvo::Nrbf {

namespace {

using Json = nlohmann::ordered_json;

// A lone surrogate has no UTF-8 form; the dump shows the replacement character.
std::string Utf8(char16_t unit) { return Engine::Utf8::FromCodePoint(unit); }

Json NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    return value > 0 ? "Infinity" : "-Infinity";
}

// Pretty-printed JSON in the layout nlohmann's dump(2) gives, written piece by piece.
// Without a stream it writes nothing: the walk then only checks the graph's depth.
class JsonWriter {
public:
    explicit JsonWriter(std::ostream* out) : _out(out) {}

    void Open(char bracket) {
        if (_out) *_out << bracket;
        _open.push_back(false);
    }
    void Close(char bracket) {
        const bool hadItems = _open.back();
        _open.pop_back();
        if (!_out) return;
        if (hadItems) NewLine();
        *_out << bracket;
    }
    // Before an item of the open array.
    void Item() {
        if (_open.empty()) return;
        const bool first = !_open.back();
        _open.back() = true;
        if (!_out) return;
        if (!first) *_out << ',';
        NewLine();
    }
    void Key(std::string_view key) {
        Item();
        if (_out) *_out << Json(key).dump(-1, ' ', false, Json::error_handler_t::replace) << ": ";
    }
    void Scalar(const Json& value) {
        if (!_out) return;
        if (value.is_null()) *_out << "null";  // the common item of long runs
        else *_out << value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }

private:
    void NewLine() {
        *_out << '\n';
        for (std::size_t i = 0; i < _open.size(); ++i) *_out << "  ";
    }

    std::ostream* _out;
    // One per open object or array: whether it has an item yet.
    std::vector<bool> _open;
};

class Dumper {
public:
    Dumper(const Stream& stream, std::size_t maxDepth, JsonWriter& out)
        : _stream(stream), _maxDepth(maxDepth), _out(out), _seen(stream.objects.size(), false) {}

    void Value(const Nrbf::Value& value, std::size_t depth) {
        struct Visitor {
            Dumper& self;
            std::size_t depth;
            void operator()(std::monostate) const { self._out.Scalar(nullptr); }
            void operator()(bool v) const { self._out.Scalar(v); }
            void operator()(std::uint8_t v) const { self._out.Scalar(v); }
            void operator()(std::int8_t v) const { self._out.Scalar(v); }
            void operator()(char16_t v) const { self._out.Scalar(Utf8(v)); }
            void operator()(std::int16_t v) const { self._out.Scalar(v); }
            void operator()(std::uint16_t v) const { self._out.Scalar(v); }
            void operator()(std::int32_t v) const { self._out.Scalar(v); }
            void operator()(std::uint32_t v) const { self._out.Scalar(v); }
            void operator()(std::int64_t v) const { self._out.Scalar(v); }
            void operator()(std::uint64_t v) const { self._out.Scalar(v); }
            void operator()(float v) const { self._out.Scalar(NumberJson(v)); }
            void operator()(double v) const { self._out.Scalar(NumberJson(v)); }
            void operator()(const Decimal& v) const { self._out.Scalar(v.ToString()); }
            void operator()(TimeSpan v) const { self._out.Scalar(v.ticks); }
            void operator()(DateTime v) const { self._out.Scalar(v.Ticks()); }
            void operator()(ObjectRef ref) const { self.Object(ref, depth); }
        };
        std::visit(Visitor{*this, depth}, value);
    }

    void Object(ObjectRef ref, std::size_t depth) {
        const Nrbf::Object& object = _stream.At(ref);
        if (const auto* string = object.AsString()) return _out.Scalar(string->text);
        if (!object.nested) {
            if (_seen[ref.index]) {
                _out.Open('{');
                _out.Key("$ref");
                _out.Scalar(object.id);
                return _out.Close('}');
            }
            _seen[ref.index] = true;
        }
        if (depth >= _maxDepth)
            throw SerializationError("Object graph is nested deeper than " + std::to_string(_maxDepth) +
                                     " levels; it cannot be dumped");
        _out.Open('{');
        if (const auto* instance = object.AsClass()) {
            const ClassLayout& layout = *instance->layout;
            _out.Key("$class");
            _out.Scalar(layout.name);
            const Library* library = layout.libraryId ? _stream.FindLibrary(*layout.libraryId) : nullptr;
            _out.Key("$library");
            _out.Scalar(library ? Json(library->name) : Json(nullptr));
            _out.Key("$id");
            _out.Scalar(object.id);
            for (std::size_t i = 0; i < layout.memberNames.size(); ++i) {
                _out.Key(layout.memberNames[i]);
                Value(instance->values[i], depth + 1);
            }
        } else {
            const ArrayObject& array = *object.AsArray();
            _out.Key("$array");
            _out.Scalar(TypeDisplayName(array.elementType));
            _out.Key("$id");
            _out.Scalar(object.id);
            Numbers("lengths", array.lengths);
            if (!array.lowerBounds.empty()) Numbers("lowerBounds", array.lowerBounds);
            _out.Key("items");
            _out.Open('[');
            const std::size_t count = array.Count();
            for (std::size_t i = 0; i < count; ++i) {
                _out.Item();
                Value(array.Item(i), depth + 1);
            }
            _out.Close(']');
        }
        _out.Close('}');
    }

private:
    void Numbers(std::string_view key, const std::vector<std::int32_t>& numbers) {
        _out.Key(key);
        _out.Open('[');
        for (std::int32_t n : numbers) {
            _out.Item();
            _out.Scalar(n);
        }
        _out.Close(']');
    }

    const Stream& _stream;
    std::size_t _maxDepth;
    JsonWriter& _out;
    std::vector<bool> _seen;
};

void Walk(const Stream& stream, std::size_t maxDepth, std::ostream* out) {
    JsonWriter writer(out);
    Dumper(stream, maxDepth, writer).Object(stream.root, 0);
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

void WriteJson(const Stream& stream, std::ostream& out, std::size_t maxDepth) {
    // The depth is checked by a walk that writes nothing, so that a graph too deep to
    // dump fails before any of it is written.
    Walk(stream, maxDepth, nullptr);
    Walk(stream, maxDepth, &out);
}

nlohmann::ordered_json ToJson(const Stream& stream, std::size_t maxDepth) {
    std::ostringstream text;
    WriteJson(stream, text, maxDepth);
    // Each level of the graph is at most an object and its items array.
    const std::size_t jsonDepth = std::min<std::size_t>(2 * maxDepth + 2, INT32_MAX);
    return Engine::ParseJson<nlohmann::ordered_json>(text.str(), static_cast<int>(jsonDepth));
}

}  // namespace Kvo::Nrbf
