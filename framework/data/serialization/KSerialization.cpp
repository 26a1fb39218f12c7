#include "framework/data/serialization/KSerialization.h"

#include "engine/math/Math.h"

#include <istream>
#include <iterator>
#include <ostream>

namespace Kvo {

std::shared_ptr<KBinaryFormatter> KSerialization::MakeBinaryFormatter() {
    auto selector = std::make_shared<KSurrogateSelector>();
    const KStreamingContext all{KStreamingContext::eState::All};
    selector->AddSurrogate(Engine::TypeOf<Engine::Vector2>(), all, std::make_shared<Vector2SerializationSurrogate>());
    selector->AddSurrogate(Engine::TypeOf<Engine::Vector3>(), all, std::make_shared<Vector3SerializationSurrogate>());
    selector->AddSurrogate(Engine::TypeOf<Engine::Quaternion>(), all,
                           std::make_shared<QuaternionSerializationSurrogate>());
    selector->AddSurrogate(Engine::TypeOf<Engine::Color>(), all, std::make_shared<ColorSerializationSurrogate>());
    selector->AddSurrogate(Engine::TypeOf<Engine::Color32>(), all, std::make_shared<Color32SerializationSurrogate>());
    return std::make_shared<KBinaryFormatter>(std::move(selector));
}

KBinaryFormatter& KSerialization::GetBinaryFormatter() {
    if (!s_binary_formatter) s_binary_formatter = MakeBinaryFormatter();
    return *s_binary_formatter;
}

std::vector<std::uint8_t> KSerialization::SerializeToBytes(const Engine::TypeInfo& type, const void* graph) {
    return GetBinaryFormatter().Serialize(type, graph);
}

void KSerialization::Serialize(std::ostream& stream, const Engine::TypeInfo& type, const void* graph) {
    const std::vector<std::uint8_t> bytes = SerializeToBytes(type, graph);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!stream) throw SerializationError("The serialized graph could not be written to the stream");
}

void KSerialization::Serialize(KBinaryWriter& writer, const Engine::TypeInfo& type, const void* graph) {
    writer.Write(std::span<const std::uint8_t>(SerializeToBytes(type, graph)));
}

KSerializedObject KSerialization::ReadAll(std::istream& stream, const Engine::TypeInfo* expected) {
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    return GetBinaryFormatter().Deserialize(bytes, expected);
}

KSerializedObject KSerialization::ReadAll(KBinaryReader& reader, const Engine::TypeInfo* expected) {
    std::vector<std::uint8_t> bytes;
    const std::size_t remaining = reader.Remaining();
    if (remaining != SIZE_MAX) {
        bytes = reader.ReadBytes(remaining);
    } else {
        // A reader over a stream does not know its length: take bytes until the end.
        try {
            for (;;) bytes.push_back(reader.ReadByte());
        } catch (const EndOfStreamError&) {
        }
    }
    return GetBinaryFormatter().Deserialize(bytes, expected);
}

KSerializedObject KSerialization::Deserialize(std::istream& stream) { return ReadAll(stream, nullptr); }

KSerializedObject KSerialization::Deserialize(KBinaryReader& reader) { return ReadAll(reader, nullptr); }

KSerializedObject KSerialization::Deserialize(std::span<const std::uint8_t> bytes) {
    return GetBinaryFormatter().Deserialize(bytes);
}

}  // namespace Kvo
