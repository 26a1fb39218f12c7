// Value surrogates of the object-graph serializer: a surrogate writes a value type
// as a list of named members and builds a value back from them, so that engine value
// types are stored under fixed member names whatever their C++ layout. The selector
// maps value types to their surrogates; KSerialization registers the five of the
// engine's vectors, quaternion and colours in every serializer it makes.
#pragma once

#include "engine/reflect/TypeInfo.h"
#include "framework/data/nrbf/Stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kvo {

// Where a graph is being written or read; only "every context" exists here.
struct KStreamingContext {
    enum class eState : std::uint8_t { All };
    eState state = eState::All;
};

// The members of one value, in the order a surrogate added them.
class KSerializationInfo {
public:
    void AddValue(std::string name, float value) { _members.emplace_back(std::move(name), value); }
    void AddValue(std::string name, std::uint8_t value) { _members.emplace_back(std::move(name), value); }
    void AddValue(std::string name, Nrbf::Value value) { _members.emplace_back(std::move(name), std::move(value)); }

    // The member as that type; SerializationError when it is missing or holds a value of
    // a type that does not convert without loss.
    float GetSingle(std::string_view name) const;
    std::uint8_t GetByte(std::string_view name) const;
    const Nrbf::Value* Find(std::string_view name) const;

    const std::vector<std::pair<std::string, Nrbf::Value>>& Members() const { return _members; }
    std::size_t MemberCount() const { return _members.size(); }
    // Empties the members and keeps their room: a reader that fills one info per value
    // (thousands of vectors in a table) reuses it instead of allocating each time.
    void Clear() { _members.clear(); }

private:
    std::vector<std::pair<std::string, Nrbf::Value>> _members;
};

class KSurrogateSelector;

class ISerializationSurrogate {
public:
    virtual ~ISerializationSurrogate() = default;
    // Adds the members of `obj` (an object of the surrogate's value type) to `info`.
    virtual void GetObjectData(const void* obj, KSerializationInfo& info, const KStreamingContext& context) const = 0;
    // Builds a new value from `info` into `result`, a default-constructed object of the
    // value type; what the value held before is not read.
    virtual void SetObjectData(void* result, const KSerializationInfo& info, const KStreamingContext& context,
                               const KSurrogateSelector* selector) const = 0;
};

class KSurrogateSelector {
public:
    // A later surrogate for the same type replaces an earlier one.
    void AddSurrogate(const Engine::TypeInfo& type, const KStreamingContext& context,
                      std::shared_ptr<const ISerializationSurrogate> surrogate);
    // Null when the type has none.
    const ISerializationSurrogate* GetSurrogate(const Engine::TypeInfo& type, const KStreamingContext& context = {}) const;
    bool Empty() const { return _entries.empty(); }

private:
    // A handful of entries: a scan is cheaper than hashing.
    std::vector<std::pair<const Engine::TypeInfo*, std::shared_ptr<const ISerializationSurrogate>>> _entries;
};

// "x", "y": 32-bit floats.
class Vector2SerializationSurrogate final : public ISerializationSurrogate {
public:
    void GetObjectData(const void* obj, KSerializationInfo& info, const KStreamingContext& context) const override;
    void SetObjectData(void* result, const KSerializationInfo& info, const KStreamingContext& context,
                       const KSurrogateSelector* selector) const override;
};

// "x", "y", "z": 32-bit floats.
class Vector3SerializationSurrogate final : public ISerializationSurrogate {
public:
    void GetObjectData(const void* obj, KSerializationInfo& info, const KStreamingContext& context) const override;
    void SetObjectData(void* result, const KSerializationInfo& info, const KStreamingContext& context,
                       const KSurrogateSelector* selector) const override;
};

// "x", "y", "z", "w": 32-bit floats.
class QuaternionSerializationSurrogate final : public ISerializationSurrogate {
public:
    void GetObjectData(const void* obj, KSerializationInfo& info, const KStreamingContext& context) const override;
    void SetObjectData(void* result, const KSerializationInfo& info, const KStreamingContext& context,
                       const KSurrogateSelector* selector) const override;
};

// "r", "g", "b", "a": 32-bit floats.
class ColorSerializationSurrogate final : public ISerializationSurrogate {
public:
    void GetObjectData(const void* obj, KSerializationInfo& info, const KStreamingContext& context) const override;
    void SetObjectData(void* result, const KSerializationInfo& info, const KStreamingContext& context,
                       const KSurrogateSelector* selector) const override;
};

// "r", "g", "b", "a": unsigned 8-bit.
class Color32SerializationSurrogate final : public ISerializationSurrogate {
public:
    void GetObjectData(const void* obj, KSerializationInfo& info, const KStreamingContext& context) const override;
    void SetObjectData(void* result, const KSerializationInfo& info, const KStreamingContext& context,
                       const KSurrogateSelector* selector) const override;
};

}  // namespace Kvo
