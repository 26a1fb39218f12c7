#include "framework/data/serialization/KUtilSerialization.h"

#include "engine/base/JsonText.h"
#include "engine/reflect/JsonBinding.h"
#include "framework/data/files/KFile.h"

#include <pugixml.hpp>

#include <charconv>
#include <fstream>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <streambuf>

namespace Kvo::KUtil {

using Engine::eTypeKind;
using Engine::TypeInfo;

bool SerializeBinary(const std::string& filename, const TypeInfo& type, const void* graph) {
    std::unique_ptr<KFile> file = KFile::OpenBinary(filename, false);
    if (!file || file->Stream() == nullptr) return false;
    try {
        KSerialization::Serialize(*file->Stream(), type, graph);
    } catch (...) {
        file->Close();
        throw;
    }
    file->Close();
    return true;
}

KSerializedObject DeserializeBinary(const std::string& filename, const TypeInfo* expected) {
    std::unique_ptr<KFile> file = KFile::OpenBinary(filename, true);
    if (!file || file->Stream() == nullptr) return {};
    std::istream& stream = *file->Stream();
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    file->Close();
    return KSerialization::GetBinaryFormatter().Deserialize(bytes, expected);
}

namespace {

// A memory stream whose buffer grows as the platform's does: to the larger of what is
// needed and twice the old capacity.
class GrowingBuffer : public std::streambuf {
public:
    explicit GrowingBuffer(std::size_t capacity) : _bytes(capacity, 0) { Reset(0); }
    std::vector<std::uint8_t> Take() { return std::move(_bytes); }

protected:
    int_type overflow(int_type ch) override {
        if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
        const std::size_t used = Used();
        Grow(used + 1);
        _bytes[used] = static_cast<std::uint8_t>(ch);
        Reset(used + 1);
        return ch;
    }
    std::streamsize xsputn(const char* data, std::streamsize count) override {
        const std::size_t used = Used();
        Grow(used + static_cast<std::size_t>(count));
        std::copy(data, data + count, reinterpret_cast<char*>(_bytes.data()) + used);
        Reset(used + static_cast<std::size_t>(count));
        return count;
    }

private:
    std::size_t Used() const { return static_cast<std::size_t>(pptr() - pbase()); }
    void Grow(std::size_t needed) {
        if (needed <= _bytes.size()) return;
        _bytes.resize(std::max(needed, _bytes.size() * 2), 0);
    }
    void Reset(std::size_t used) {
        char* base = reinterpret_cast<char*>(_bytes.data());
        setp(base, base + _bytes.size());
        pbump(static_cast<int>(used));
    }
    std::vector<std::uint8_t> _bytes;
};

class SpanBuffer : public std::streambuf {
public:
    explicit SpanBuffer(std::span<const std::uint8_t> bytes) {
        char* base = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
        setg(base, base, base + bytes.size());
    }
};

}  // namespace

std::vector<std::uint8_t> MakeSerializableStream(const std::function<void(std::ostream&)>& fun) {
    GrowingBuffer buffer(SerializableStreamCapacity);
    std::ostream stream(&buffer);
    fun(stream);
    return buffer.Take();
}

std::vector<std::uint8_t> MakeSerializableWriter(const std::function<void(KBinaryWriter&)>& fun) {
    return MakeSerializableStream([&fun](std::ostream& stream) {
        KBinaryWriter writer(stream);
        fun(writer);
    });
}

void MakeDeserializableStream(std::span<const std::uint8_t> buffer, const std::function<void(std::istream&)>& fun) {
    SpanBuffer bytes(buffer);
    std::istream stream(&bytes);
    fun(stream);
}

void MakeDeserializableReader(std::span<const std::uint8_t> buffer, const std::function<void(KBinaryReader&)>& fun) {
    KBinaryReader reader(buffer);
    fun(reader);
}

std::string ReadWholeFile(const std::string& filename, bool& found) {
    found = KFile::Exists(filename);
    if (!found) return {};
    return KFile::ReadAllText(filename);
}

// XML ----------------------------------------------------------------------------------

namespace {

std::string Capitalized(std::string name) {
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

std::string XmlItemName(const TypeInfo& type) {
    switch (type.Kind()) {
        case eTypeKind::Bool: return "boolean";
        case eTypeKind::UInt8: return "unsignedByte";
        case eTypeKind::Int8: return "byte";
        case eTypeKind::Char16: return "char";
        case eTypeKind::Int16: return "short";
        case eTypeKind::UInt16: return "unsignedShort";
        case eTypeKind::Int32: return "int";
        case eTypeKind::UInt32: return "unsignedInt";
        case eTypeKind::Int64: return "long";
        case eTypeKind::UInt64: return "unsignedLong";
        case eTypeKind::Float: return "float";
        case eTypeKind::Double: return "double";
        case eTypeKind::String: return "string";
        case eTypeKind::Shared: return XmlItemName(type.Target());
        case eTypeKind::List:
        case eTypeKind::Array: return "ArrayOf" + Capitalized(XmlItemName(type.Element()));
        default: return std::string(type.Name());
    }
}

[[noreturn]] void NoXmlForm(const TypeInfo& type, const char* why) {
    throw SerializationError("Type '" + std::string(type.FullName()) + "' cannot be serialized as XML: " + why);
}

template <class T>
std::string Number(T value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof(text), value);
    std::string out(text, result.ptr);
    if constexpr (std::is_floating_point_v<T>) {
        if (out == "inf") return "INF";
        if (out == "-inf") return "-INF";
        if (out == "nan" || out == "-nan") return "NaN";
    }
    return out;
}

std::string ScalarText(const TypeInfo& type, const void* p) {
    switch (type.Kind()) {
        case eTypeKind::Bool: return *static_cast<const bool*>(p) ? "true" : "false";
        case eTypeKind::UInt8: return Number(*static_cast<const std::uint8_t*>(p));
        case eTypeKind::Int8: return Number(*static_cast<const std::int8_t*>(p));
        case eTypeKind::Char16: return Number(static_cast<int>(*static_cast<const char16_t*>(p)));
        case eTypeKind::Int16: return Number(*static_cast<const std::int16_t*>(p));
        case eTypeKind::UInt16: return Number(*static_cast<const std::uint16_t*>(p));
        case eTypeKind::Int32: return Number(*static_cast<const std::int32_t*>(p));
        case eTypeKind::UInt32: return Number(*static_cast<const std::uint32_t*>(p));
        case eTypeKind::Int64: return Number(*static_cast<const std::int64_t*>(p));
        case eTypeKind::UInt64: return Number(*static_cast<const std::uint64_t*>(p));
        case eTypeKind::Float: return Number(*static_cast<const float*>(p));
        case eTypeKind::Double: return Number(*static_cast<const double*>(p));
        case eTypeKind::String: return *static_cast<const std::string*>(p);
        case eTypeKind::Enum: {
            const std::int64_t value = type.ReadEnum(p);
            if (auto name = type.EnumName(value)) return std::string(*name);
            NoXmlForm(type, ("the value " + std::to_string(value) + " names no member").c_str());
        }
        default: return {};
    }
}

bool IsScalar(const TypeInfo& type) {
    return type.IsArithmetic() || type.Kind() == eTypeKind::String || type.Kind() == eTypeKind::Enum;
}

void WriteXml(pugi::xml_node node, const TypeInfo& type, const void* p, std::size_t depth) {
    // The XML form has no references: a cycle of shared objects would never end.
    if (depth > 200) NoXmlForm(type, "a circular reference was detected");
    if (IsScalar(type)) {
        node.text().set(ScalarText(type, p).c_str());
        return;
    }
    switch (type.Kind()) {
        case eTypeKind::Class:
            for (const Engine::FieldInfo& field : type.Fields()) {
                if (!field.IsPublic()) continue;
                const TypeInfo& fieldType = field.Type();
                const void* value = field.Address(p);
                if (fieldType.Kind() == eTypeKind::Shared && !fieldType.Shared().get(value)) continue;
                WriteXml(node.append_child(std::string(field.Name()).c_str()), fieldType, value, depth + 1);
            }
            return;
        case eTypeKind::Shared: {
            std::shared_ptr<void> target = type.Shared().get(p);
            if (target) WriteXml(node, type.Target(), target.get(), depth + 1);
            return;
        }
        case eTypeKind::List:
        case eTypeKind::Array: {
            const TypeInfo& element = type.Element();
            const std::string name = XmlItemName(element);
            const Engine::ListOps& ops = type.List();
            for (std::size_t i = 0, n = ops.size(p); i < n; ++i) {
                bool scratch = false;
                const void* item = ops.element ? ops.element(const_cast<void*>(p), i) : (ops.read(p, i, &scratch), &scratch);
                WriteXml(node.append_child(name.c_str()), element, item, depth + 1);
            }
            return;
        }
        case eTypeKind::Map: NoXmlForm(type, "it is a dictionary");
        default: NoXmlForm(type, "it has no XML form");
    }
}

template <class T>
void ParseNumber(std::string_view text, void* p, const TypeInfo& type) {
    T value{};
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        throw SerializationError("'" + std::string(text) + "' is not a valid " + std::string(type.FullName()));
    *static_cast<T*>(p) = value;
}

void ReadXml(pugi::xml_node node, const TypeInfo& type, void* p, std::size_t depth) {
    if (depth > 200) throw SerializationError("The XML document is nested too deeply");
    const std::string_view text = node.text().get();
    switch (type.Kind()) {
        case eTypeKind::Bool:
            if (text == "true" || text == "1") *static_cast<bool*>(p) = true;
            else if (text == "false" || text == "0") *static_cast<bool*>(p) = false;
            else throw SerializationError("'" + std::string(text) + "' is not a valid System.Boolean");
            return;
        case eTypeKind::UInt8: ParseNumber<std::uint8_t>(text, p, type); return;
        case eTypeKind::Int8: ParseNumber<std::int8_t>(text, p, type); return;
        case eTypeKind::Char16: {
            std::uint16_t code = 0;
            ParseNumber<std::uint16_t>(text, &code, type);
            *static_cast<char16_t*>(p) = static_cast<char16_t>(code);
            return;
        }
        case eTypeKind::Int16: ParseNumber<std::int16_t>(text, p, type); return;
        case eTypeKind::UInt16: ParseNumber<std::uint16_t>(text, p, type); return;
        case eTypeKind::Int32: ParseNumber<std::int32_t>(text, p, type); return;
        case eTypeKind::UInt32: ParseNumber<std::uint32_t>(text, p, type); return;
        case eTypeKind::Int64: ParseNumber<std::int64_t>(text, p, type); return;
        case eTypeKind::UInt64: ParseNumber<std::uint64_t>(text, p, type); return;
        case eTypeKind::Float: ParseNumber<float>(text, p, type); return;
        case eTypeKind::Double: ParseNumber<double>(text, p, type); return;
        case eTypeKind::String: *static_cast<std::string*>(p) = std::string(text); return;
        case eTypeKind::Enum: {
            auto value = type.EnumValue(text);
            if (!value) throw SerializationError("'" + std::string(text) + "' names no member of " + std::string(type.FullName()));
            type.WriteEnum(p, *value);
            return;
        }
        case eTypeKind::Class:
            for (pugi::xml_node child : node.children()) {
                if (child.type() != pugi::node_element) continue;
                const Engine::FieldInfo* field = type.FindField(child.name());
                if (field == nullptr || !field->IsPublic()) continue;  // unknown elements are skipped
                ReadXml(child, field->Type(), field->Address(p), depth + 1);
            }
            return;
        case eTypeKind::Shared: {
            const TypeInfo& target = type.Target();
            if (!target.CanCreate()) throw SerializationError("Type '" + std::string(target.FullName()) + "' cannot be made");
            std::shared_ptr<void> object(target.New(), [&target](void* o) { target.Delete(o); });
            ReadXml(node, target, object.get(), depth + 1);
            type.Shared().set(p, std::move(object), target);
            return;
        }
        case eTypeKind::List:
        case eTypeKind::Array: {
            const Engine::ListOps& ops = type.List();
            const TypeInfo& element = type.Element();
            ops.clear(p);
            for (pugi::xml_node child : node.children()) {
                if (child.type() != pugi::node_element) continue;
                const std::size_t index = ops.size(p);
                ops.pushDefault(p);
                if (ops.element) {
                    ReadXml(child, element, ops.element(p, index), depth + 1);
                } else {
                    bool item = false;
                    ReadXml(child, element, &item, depth + 1);
                    ops.write(p, index, &item);
                }
            }
            return;
        }
        default: NoXmlForm(type, "it has no XML form");
    }
}

std::string RootName(const TypeInfo& type) { return XmlItemName(type); }

}  // namespace

std::string ToXml(const TypeInfo& type, const void* graph) {
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = document.append_child(RootName(type).c_str());
    root.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    root.append_attribute("xmlns:xsd") = "http://www.w3.org/2001/XMLSchema";
    WriteXml(root, type, graph, 0);
    std::ostringstream out;
    document.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

void FromXml(std::string_view xml, const TypeInfo& type, void* graph) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed)
        throw SerializationError(std::string("The XML document is not well formed: ") + parsed.description(),
                                 static_cast<std::size_t>(parsed.offset));
    pugi::xml_node root = document.document_element();
    if (RootName(type) != root.name())
        throw InvalidCastError("The XML document holds <" + std::string(root.name()) + ">, not <" + RootName(type) + ">");
    ReadXml(root, type, graph, 0);
}

void SerializeXML(const std::string& filename, const TypeInfo& type, const void* graph) {
    KFile::WriteAllText(filename, ToXml(type, graph));
}

// JSON ---------------------------------------------------------------------------------

namespace {

// The simple utility's shape over what the engine's binding writes: enumerations as
// numbers, no maps.
void Simplify(nlohmann::ordered_json& json, const TypeInfo& type, const void* p) {
    switch (type.Kind()) {
        case eTypeKind::Enum: json = type.ReadEnum(p); return;
        case eTypeKind::Class:
            if (!json.is_object()) return;
            for (const Engine::FieldInfo& field : type.Fields()) {
                if (!field.IsPublic()) continue;
                const std::string name(field.Name());
                if (!json.contains(name)) continue;
                if (field.Type().Kind() == eTypeKind::Map || field.Type().Kind() == eTypeKind::ObjectRef ||
                    field.Type().Kind() == eTypeKind::Asset) {
                    json.erase(name);
                    continue;
                }
                Simplify(json[name], field.Type(), field.Address(p));
            }
            return;
        case eTypeKind::Shared: {
            std::shared_ptr<void> target = type.Shared().get(p);
            if (target) Simplify(json, type.Target(), target.get());
            return;
        }
        case eTypeKind::List:
        case eTypeKind::Array: {
            if (!json.is_array()) return;
            const Engine::ListOps& ops = type.List();
            if (!ops.element) return;
            for (std::size_t i = 0; i < json.size() && i < ops.size(p); ++i)
                Simplify(json[i], type.Element(), ops.element(const_cast<void*>(p), i));
            return;
        }
        default: return;
    }
}

}  // namespace

std::string ToJson(const TypeInfo& type, const void* obj) {
    nlohmann::ordered_json json = Engine::WriteJson(type, obj, false);
    Simplify(json, type, obj);
    return json.dump();
}

KSerializedObject FromJson(std::string_view json, const TypeInfo& type) {
    if (!type.CanCreate()) throw SerializationError("Type '" + std::string(type.FullName()) + "' cannot be made");
    const nlohmann::json parsed = Engine::ParseJson(json);
    KSerializedObject result{&type, std::shared_ptr<void>(type.New(), [&type](void* o) { type.Delete(o); })};
    Engine::JsonBindingHooks hooks;
    hooks.ignoreUnknownFields = true;
    hooks.includeNonPublic = false;
    Engine::ReadJson(parsed, type, result.object.get(), hooks);
    return result;
}

}  // namespace Kvo::KUtil
