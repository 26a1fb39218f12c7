// The framework's one configured object-graph serializer: the binary form of the data
// tables. Every serializer made here knows the value surrogates of the engine's
// vectors, quaternion and colours; the shared one is made on first use and is meant
// for the main thread.
#pragma once

#include "engine/reflect/Reflect.h"
#include "framework/data/nrbf/Binder.h"
#include "framework/data/serialization/KBinaryReader.h"
#include "framework/data/serialization/KBinaryWriter.h"
#include "framework/data/serialization/KSerializationError.h"

#include <iosfwd>
#include <memory>
#include <span>

namespace Kvo {

using KBinaryFormatter = Nrbf::Binder;
using KSerializedObject = Nrbf::BoundObject;

class KSerialization {
public:
    // A new serializer with the five surrogates registered, in this order: Vector2,
    // Vector3, Quaternion, Color, Color32.
    static std::shared_ptr<KBinaryFormatter> MakeBinaryFormatter();
    static KBinaryFormatter& GetBinaryFormatter();

    // The graph's own registered class is written (a polymorphic object through a base).
    template <class T>
    static void Serialize(std::ostream& stream, const T& graph) {
        const Engine::ObjectView view = Engine::TypeRegistry::Resolve(&graph);
        Serialize(stream, *view.type, view.address);
    }
    template <class T>
    static void Serialize(KBinaryWriter& writer, const T& graph) {
        const Engine::ObjectView view = Engine::TypeRegistry::Resolve(&graph);
        Serialize(writer, *view.type, view.address);
    }
    static void Serialize(std::ostream& stream, const Engine::TypeInfo& type, const void* graph);
    static void Serialize(KBinaryWriter& writer, const Engine::TypeInfo& type, const void* graph);
    static std::vector<std::uint8_t> SerializeToBytes(const Engine::TypeInfo& type, const void* graph);

    // Reads one graph from the rest of the stream (bytes after its end are ignored).
    static KSerializedObject Deserialize(std::istream& stream);
    static KSerializedObject Deserialize(KBinaryReader& reader);
    static KSerializedObject Deserialize(std::span<const std::uint8_t> bytes);

    // Null for a null graph; InvalidCastError when the object read is not a T.
    template <class T>
    static std::shared_ptr<T> Deserialize(std::istream& stream) {
        return ReadAll(stream, &Engine::TypeOf<T>()).template As<T>();
    }
    template <class T>
    static std::shared_ptr<T> Deserialize(KBinaryReader& reader) {
        return ReadAll(reader, &Engine::TypeOf<T>()).template As<T>();
    }
    template <class T>
    static std::shared_ptr<T> Deserialize(std::span<const std::uint8_t> bytes) {
        return GetBinaryFormatter().Deserialize(bytes, &Engine::TypeOf<T>()).template As<T>();
    }

private:
    static KSerializedObject ReadAll(std::istream& stream, const Engine::TypeInfo* expected);
    static KSerializedObject ReadAll(KBinaryReader& reader, const Engine::TypeInfo* expected);

    static inline std::shared_ptr<KBinaryFormatter> s_binary_formatter;
};

}  // namespace Kvo
