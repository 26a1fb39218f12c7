// KUtil's file and memory wrappers around the object-graph serializer, and its XML
// and JSON conversions of reflected objects.
//
// XML follows the shape of the platform's XmlSerializer for public fields: a root
// element named after the class, one child element per field, lists and arrays as
// one child per item named after the item type ("int", "float", "string", or the
// class name), enumerations by member name, booleans "true"/"false". Maps have no
// XML form (SerializationError). JSON follows the simple public-field utility: public
// fields only, enumerations as numbers, maps and handles left out.
#pragma once

#include "engine/reflect/Reflect.h"
#include "framework/data/serialization/KBinaryReader.h"
#include "framework/data/serialization/KBinaryWriter.h"
#include "framework/data/serialization/KSerialization.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Kvo::KUtil {

// The initial capacity of the serializable memory stream.
inline constexpr std::size_t SerializableStreamCapacity = 1'048'576;

// False when the file cannot be opened for writing; a serializer failure closes the
// file and reaches the caller.
bool SerializeBinary(const std::string& filename, const Engine::TypeInfo& type, const void* graph);
template <class T>
bool SerializeBinary(const std::string& filename, const T& graph) {
    const Engine::ObjectView view = Engine::TypeRegistry::Resolve(&graph);
    return SerializeBinary(filename, *view.type, view.address);
}
// None when there is no such file; InvalidCastError for a graph of another class.
KSerializedObject DeserializeBinary(const std::string& filename, const Engine::TypeInfo* expected = nullptr);
template <class T>
std::shared_ptr<T> DeserializeBinary(const std::string& filename) {
    return DeserializeBinary(filename, &Engine::TypeOf<T>()).template As<T>();
}
template <class T>
std::shared_ptr<T> DeserializeBinary(std::span<const std::uint8_t> data) {
    return KSerialization::Deserialize<T>(data);
}

// XML through a text file (UTF-8); SerializationError for a type without an XML form or
// a document that does not fit the class.
void SerializeXML(const std::string& filename, const Engine::TypeInfo& type, const void* graph);
template <class T>
void SerializeXML(const std::string& filename, const T& graph) {
    SerializeXML(filename, Engine::TypeOf<T>(), &graph);
}
std::string ToXml(const Engine::TypeInfo& type, const void* graph);
void FromXml(std::string_view xml, const Engine::TypeInfo& type, void* graph);
// None when there is no such file.
template <class T>
std::shared_ptr<T> DeserializeXML(const std::string& filename);

// A memory stream of 1,048,576 bytes' capacity for `fun` to write; the result is the
// stream's whole buffer: as long as its capacity (grown as a memory stream grows),
// zeros after the bytes written.
std::vector<std::uint8_t> MakeSerializableStream(const std::function<void(std::ostream&)>& fun);
std::vector<std::uint8_t> MakeSerializableWriter(const std::function<void(KBinaryWriter&)>& fun);
void MakeDeserializableStream(std::span<const std::uint8_t> buffer, const std::function<void(std::istream&)>& fun);
void MakeDeserializableReader(std::span<const std::uint8_t> buffer, const std::function<void(KBinaryReader&)>& fun);

std::string ToJson(const Engine::TypeInfo& type, const void* obj);
template <class T>
std::string ToJson(const T& obj) {
    const Engine::ObjectView view = Engine::TypeRegistry::Resolve(&obj);
    return ToJson(*view.type, view.address);
}
// A new object of `type` from the text; Engine::JsonBindingError for a value that does
// not fit, nlohmann::json::exception for text that is no JSON (parse_error) or holds a
// number past the range of a double (out_of_range).
KSerializedObject FromJson(std::string_view json, const Engine::TypeInfo& type);
template <class T>
std::shared_ptr<T> FromJson(std::string_view json) {
    return FromJson(json, Engine::TypeOf<T>()).template As<T>();
}

std::string ReadWholeFile(const std::string& filename, bool& found);

template <class T>
std::shared_ptr<T> DeserializeXML(const std::string& filename) {
    bool found = false;
    const std::string text = ReadWholeFile(filename, found);
    if (!found) return nullptr;
    auto object = std::make_shared<T>();
    FromXml(text, Engine::TypeOf<T>(), object.get());
    return object;
}

}  // namespace Kvo::KUtil
