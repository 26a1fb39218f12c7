#include "engine/reflect/JsonBinding.h"

#include "engine/base/JsonText.h"
#include "engine/reflect/MemberInfo.h"
#include "engine/reflect/TypeDescriber.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

namespace Engine {

namespace {

using json = nlohmann::json;

// Where a value sits in its document, printed only when a message needs it: reading a
// large document must not build a path string for every value.
struct Path {
    const Path* parent = nullptr;
    std::string_view key;  // a member name, or the document's own place at the top
    std::size_t index = 0;
    bool isIndex = false;

    Path Member(std::string_view name) const { return {this, name, 0, false}; }
    Path Item(std::size_t i) const { return {this, {}, i, true}; }

    std::string ToString() const {
        if (!parent) return std::string(key);
        std::string out = parent->ToString() + '/';
        if (isIndex) return out + std::to_string(index);
        for (char c : key) {
            if (c == '~') out += "~0";
            else if (c == '/') out += "~1";
            else out += c;
        }
        return out;
    }
};

[[noreturn]] void Fail(const Path& place, const std::string& message) { throw JsonBindingError(place.ToString(), message); }

std::string Describe(const json& j) {
    std::string text = j.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

[[noreturn]] void Expected(const Path& place, const TypeInfo& type, const char* shape, const json& got) {
    Fail(place, "expected " + std::string(shape) + " for " + std::string(type.FullName()) + ", found " + Describe(got));
}

template <class T>
void WriteNumber(void* object, T value) {
    std::memcpy(object, &value, sizeof(T));
}

// T is a standard integer type (characters are read as their unsigned code).
template <class T>
void ReadInteger(const json& j, void* object, const TypeInfo& type, const Path& place) {
    auto store = [&](auto v) {
        if (!std::in_range<T>(v)) Fail(place, j.dump() + " does not fit " + std::string(type.FullName()));
        WriteNumber<T>(object, static_cast<T>(v));
    };
    if (j.is_number_unsigned())
        store(j.get<std::uint64_t>());
    else if (j.is_number_integer())
        store(j.get<std::int64_t>());
    else
        Expected(place, type, "a whole number", j);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" / "#RRGGBBAA" into the four components r, g, b, a of a colour record.
bool ReadHexColour(const json& j, const TypeInfo& type, void* object) {
    if (!j.is_string()) return false;
    const std::string& s = j.get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    int bytes[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        bytes[i / 2] = hi * 16 + lo;
    }
    const char* names[4] = {"r", "g", "b", "a"};
    for (int i = 0; i < 4; ++i) {
        const FieldInfo* f = type.FindField(names[i]);
        if (!f) return false;
        void* address = f->Address(object);
        if (f->Type().Kind() == eTypeKind::Float) WriteNumber<float>(address, static_cast<float>(bytes[i]) / 255.0f);
        else if (f->Type().Kind() == eTypeKind::UInt8) WriteNumber<std::uint8_t>(address, static_cast<std::uint8_t>(bytes[i]));
        else return false;
    }
    return true;
}

// A map key from text, for the object form of maps.
void ReadAt(const json& j, const TypeInfo& type, void* object, const JsonBindingHooks& hooks, const Path& place);

void ReadKey(const std::string& text, const TypeInfo& keyType, void* key, const JsonBindingHooks& hooks, const Path& place) {
    switch (keyType.Kind()) {
        case eTypeKind::String: *static_cast<std::string*>(key) = text; return;
        case eTypeKind::Enum: ReadAt(json(text), keyType, key, hooks, place); return;
        default:
            if (keyType.IsArithmetic()) {
                json parsed = TryParseJson(text);
                if (parsed.is_discarded() || !parsed.is_number()) Fail(place, "the key '" + text + "' is not a number");
                ReadAt(parsed, keyType, key, hooks, place);
                return;
            }
            Fail(place, "maps with keys of " + std::string(keyType.FullName()) + " need the [[key, value], ...] form");
    }
}

// Scratch storage for one object of a reflected type.
class Scratch {
public:
    explicit Scratch(const TypeInfo& type) : _type(type), _memory(new (std::align_val_t(alignof(std::max_align_t))) unsigned char[type.Size() + 1]) {
        type.DefaultConstruct(_memory.get());
    }
    ~Scratch() { _type.Destruct(_memory.get()); }
    void* Get() { return _memory.get(); }

private:
    struct Deleter {
        void operator()(unsigned char* p) const { ::operator delete[](p, std::align_val_t(alignof(std::max_align_t))); }
    };
    const TypeInfo& _type;
    std::unique_ptr<unsigned char[], Deleter> _memory;
};

void ReadAt(const json& j, const TypeInfo& type, void* object, const JsonBindingHooks& hooks, const Path& place) {
    switch (type.Kind()) {
        case eTypeKind::Bool:
            if (!j.is_boolean()) Expected(place, type, "true or false", j);
            *static_cast<bool*>(object) = j.get<bool>();
            return;
        case eTypeKind::Char16:
            if (j.is_string() && j.get_ref<const std::string&>().size() == 1) {
                WriteNumber<char16_t>(object, static_cast<char16_t>(j.get_ref<const std::string&>()[0]));
                return;
            }
            ReadInteger<std::uint16_t>(j, object, type, place);
            return;
        case eTypeKind::Int8: ReadInteger<std::int8_t>(j, object, type, place); return;
        case eTypeKind::UInt8: ReadInteger<std::uint8_t>(j, object, type, place); return;
        case eTypeKind::Int16: ReadInteger<std::int16_t>(j, object, type, place); return;
        case eTypeKind::UInt16: ReadInteger<std::uint16_t>(j, object, type, place); return;
        case eTypeKind::Int32: ReadInteger<std::int32_t>(j, object, type, place); return;
        case eTypeKind::UInt32: ReadInteger<std::uint32_t>(j, object, type, place); return;
        case eTypeKind::Int64: ReadInteger<std::int64_t>(j, object, type, place); return;
        case eTypeKind::UInt64: ReadInteger<std::uint64_t>(j, object, type, place); return;
        case eTypeKind::Float:
            if (!j.is_number()) Expected(place, type, "a number", j);
            WriteNumber<float>(object, j.get<float>());
            return;
        case eTypeKind::Double:
            if (!j.is_number()) Expected(place, type, "a number", j);
            WriteNumber<double>(object, j.get<double>());
            return;
        case eTypeKind::String:
            if (!j.is_string()) Expected(place, type, "a string", j);
            *static_cast<std::string*>(object) = j.get<std::string>();
            return;
        case eTypeKind::Enum:
            if (j.is_string()) {
                auto value = type.EnumValue(j.get_ref<const std::string&>());
                if (!value) Fail(place, "'" + j.get<std::string>() + "' is not a member of " + std::string(type.FullName()));
                type.WriteEnum(object, *value);
            } else if (j.is_number_integer()) {
                type.WriteEnum(object, j.get<std::int64_t>());
            } else {
                Expected(place, type, "a member name", j);
            }
            return;
        case eTypeKind::Class: {
            auto fields = type.Fields();
            if (j.is_array()) {
                // Vectors, quaternions and colours: their fields in order.
                if (j.size() > fields.size()) Expected(place, type, "an array of at most its fields", j);
                for (std::size_t i = 0; i < j.size(); ++i)
                    ReadAt(j[i], fields[i].Type(), fields[i].Address(object), hooks, place.Item(i));
                return;
            }
            if (ReadHexColour(j, type, object)) return;
            if (!j.is_object()) Expected(place, type, "an object", j);
            for (const auto& [key, value] : j.items()) {
                const FieldInfo* field = type.FindField(key);
                if (!field || (!hooks.includeNonPublic && !field->IsPublic())) {
                    if (hooks.ignoreUnknownFields) continue;
                    Fail(place.Member(key), std::string(type.FullName()) + " has no field '" + key + "'");
                }
                ReadAt(value, field->Type(), field->Address(object), hooks, place.Member(key));
            }
            return;
        }
        case eTypeKind::List:
        case eTypeKind::Array: {
            if (!j.is_array()) Expected(place, type, "an array", j);
            const ListOps& ops = type.List();
            const TypeInfo& element = type.Element();
            ops.clear(object);
            ops.resize(object, j.size());
            for (std::size_t i = 0; i < j.size(); ++i) {
                if (void* address = ops.element(object, i)) {
                    ReadAt(j[i], element, address, hooks, place.Item(i));
                } else {
                    Scratch scratch(element);
                    ReadAt(j[i], element, scratch.Get(), hooks, place.Item(i));
                    ops.write(object, i, scratch.Get());
                }
            }
            return;
        }
        case eTypeKind::Map: {
            const MapOps& ops = type.Map();
            ops.clear(object);
            auto insert = [&](const void* key, const json& value, const Path& at) {
                bool inserted = false;
                void* slot = ops.insert(object, key, inserted);
                if (!inserted) Fail(at, "the key is given twice");
                ReadAt(value, type.Mapped(), slot, hooks, at);
            };
            if (j.is_object()) {
                for (const auto& [key, value] : j.items()) {
                    Scratch scratch(type.Key());
                    ReadKey(key, type.Key(), scratch.Get(), hooks, place.Member(key));
                    insert(scratch.Get(), value, place.Member(key));
                }
            } else if (j.is_array()) {
                for (std::size_t i = 0; i < j.size(); ++i) {
                    const json& pair = j[i];
                    if (!pair.is_array() || pair.size() != 2) Expected(place.Item(i), type, "a [key, value] pair", pair);
                    Scratch scratch(type.Key());
                    ReadAt(pair[0], type.Key(), scratch.Get(), hooks, place.Item(i).Item(0));
                    insert(scratch.Get(), pair[1], place.Item(i).Item(1));
                }
            } else {
                Expected(place, type, "an object or an array of pairs", j);
            }
            return;
        }
        case eTypeKind::ObjectRef: {
            if (j.is_null()) {
                type.ObjectRef().set(object, nullptr);
                return;
            }
            if (!j.is_object() || !j.contains("$ref") || !j["$ref"].is_string() || j.size() != 1)
                Expected(place, type, "{\"$ref\": \"id\"} or null", j);
            if (!hooks.reference) Fail(place, "references are not allowed here");
            hooks.reference(object, type, j["$ref"].get<std::string>(), place.ToString());
            return;
        }
        case eTypeKind::Asset: {
            if (j.is_null()) {
                type.Shared().set(object, nullptr, type.Target());
                return;
            }
            if (!j.is_object() || !j.contains("$asset") || !j["$asset"].is_string() || j.size() != 1)
                Expected(place, type, "{\"$asset\": \"path\"} or null", j);
            if (!hooks.asset) Fail(place, "assets are not allowed here");
            auto asset = hooks.asset(type.Target(), j["$asset"].get<std::string>(), place.ToString());
            if (!type.Shared().set(object, std::move(asset), type.Target())) Fail(place, "the asset is not a " + std::string(type.Target().FullName()));
            return;
        }
        case eTypeKind::Shared: {
            if (j.is_null()) {
                type.Shared().set(object, nullptr, type.Target());
                return;
            }
            const TypeInfo& target = type.Target();
            if (!target.CanCreate()) Fail(place, std::string(target.FullName()) + " cannot be made from JSON");
            void* made = target.New();
            std::shared_ptr<void> holder(made, [&target](void* p) { target.Delete(p); });
            ReadAt(j, target, made, hooks, place);
            type.Shared().set(object, std::move(holder), target);
            return;
        }
        default:
            Fail(place, std::string(type.FullName()) + " cannot be read from JSON");
    }
}

}  // namespace

void ReadJson(const json& j, const TypeInfo& type, void* object, const JsonBindingHooks& hooks, std::string place) {
    Path top{nullptr, place, 0, false};
    ReadAt(j, type, object, hooks, top);
}

nlohmann::ordered_json WriteJson(const TypeInfo& type, const void* object, bool includeNonPublic) {
    using ojson = nlohmann::ordered_json;
    auto read = [object](auto tag) {
        decltype(tag) v;
        std::memcpy(&v, object, sizeof(v));
        return v;
    };
    switch (type.Kind()) {
        case eTypeKind::Bool: return *static_cast<const bool*>(object);
        case eTypeKind::Char16: return static_cast<std::uint32_t>(read(char16_t{}));
        case eTypeKind::Int8: return read(std::int8_t{});
        case eTypeKind::UInt8: return read(std::uint8_t{});
        case eTypeKind::Int16: return read(std::int16_t{});
        case eTypeKind::UInt16: return read(std::uint16_t{});
        case eTypeKind::Int32: return read(std::int32_t{});
        case eTypeKind::UInt32: return read(std::uint32_t{});
        case eTypeKind::Int64: return read(std::int64_t{});
        case eTypeKind::UInt64: return read(std::uint64_t{});
        case eTypeKind::Float: return read(float{});
        case eTypeKind::Double: return read(double{});
        case eTypeKind::String: return *static_cast<const std::string*>(object);
        case eTypeKind::Enum: {
            auto value = type.ReadEnum(object);
            if (auto name = type.EnumName(value)) return std::string(*name);
            return value;
        }
        case eTypeKind::Class: {
            ojson out = ojson::object();
            for (const FieldInfo& f : type.Fields())
                if (includeNonPublic || f.IsPublic()) out[std::string(f.Name())] = WriteJson(f.Type(), f.Address(object), includeNonPublic);
            return out;
        }
        case eTypeKind::List:
        case eTypeKind::Array: {
            ojson out = ojson::array();
            const ListOps& ops = type.List();
            std::size_t n = ops.size(object);
            for (std::size_t i = 0; i < n; ++i) {
                if (void* address = ops.element(const_cast<void*>(object), i)) {
                    out.push_back(WriteJson(type.Element(), address, includeNonPublic));
                } else {
                    Scratch scratch(type.Element());
                    ops.read(object, i, scratch.Get());
                    out.push_back(WriteJson(type.Element(), scratch.Get(), includeNonPublic));
                }
            }
            return out;
        }
        case eTypeKind::Map: {
            ojson out = ojson::array();
            type.Map().forEach(const_cast<void*>(object), [&](const void* key, void* value) {
                out.push_back(ojson::array({WriteJson(type.Key(), key, includeNonPublic), WriteJson(type.Mapped(), value, includeNonPublic)}));
            });
            return out;
        }
        case eTypeKind::ObjectRef: {
            const std::uint64_t id = type.ObjectRef().id ? type.ObjectRef().id(object) : 0;
            return id ? ojson(id) : ojson(nullptr);
        }
        case eTypeKind::Shared:
        case eTypeKind::Asset: {
            auto held = type.Shared().get(object);
            if (!held) return nullptr;
            return WriteJson(type.Target(), held.get(), includeNonPublic);
        }
        default: return nullptr;
    }
}

}  // namespace Engine
