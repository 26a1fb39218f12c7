#include "framework/data/serialization/KSerializationSurrogates.h"

#include "engine/math/Math.h"
#include "framework/data/serialization/KSerializationError.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kvo {

const Nrbf::Value* KSerializationInfo::Find(std::string_view name) const {
    for (const auto& [member, value] : _members)
        if (member == name) return &value;
    return nullptr;
}

namespace {

const Nrbf::Value& Require(const KSerializationInfo& info, std::string_view name) {
    const Nrbf::Value* value = info.Find(name);
    if (value == nullptr) throw SerializationError("Member '" + std::string(name) + "' was not found");
    return *value;
}

[[noreturn]] void WrongType(std::string_view name, std::string_view expected) {
    throw SerializationError("Member '" + std::string(name) + "' does not hold a " + std::string(expected));
}

}  // namespace

float KSerializationInfo::GetSingle(std::string_view name) const {
    const Nrbf::Value& value = Require(*this, name);
    if (const float* f = std::get_if<float>(&value)) return *f;
    // Small integers fit a float exactly; the platform converts them the same way.
    if (const std::uint8_t* b = std::get_if<std::uint8_t>(&value)) return *b;
    if (const std::int16_t* s = std::get_if<std::int16_t>(&value)) return *s;
    if (const double* d = std::get_if<double>(&value)) {
        const float narrowed = static_cast<float>(*d);
        if (std::isfinite(*d) && !std::isfinite(narrowed)) WrongType(name, "Single");
        return narrowed;
    }
    WrongType(name, "Single");
}

std::uint8_t KSerializationInfo::GetByte(std::string_view name) const {
    const Nrbf::Value& value = Require(*this, name);
    if (const std::uint8_t* b = std::get_if<std::uint8_t>(&value)) return *b;
    if (const std::int32_t* i = std::get_if<std::int32_t>(&value))
        if (*i >= 0 && *i <= 255) return static_cast<std::uint8_t>(*i);
    WrongType(name, "Byte");
}

void KSurrogateSelector::AddSurrogate(const Engine::TypeInfo& type, const KStreamingContext&,
                                      std::shared_ptr<const ISerializationSurrogate> surrogate) {
    for (auto& entry : _entries)
        if (entry.first == &type) {
            entry.second = std::move(surrogate);
            return;
        }
    _entries.emplace_back(&type, std::move(surrogate));
}

const ISerializationSurrogate* KSurrogateSelector::GetSurrogate(const Engine::TypeInfo& type,
                                                                const KStreamingContext&) const {
    for (const auto& entry : _entries)
        if (entry.first == &type) return entry.second.get();
    return nullptr;
}

void Vector2SerializationSurrogate::GetObjectData(const void* obj, KSerializationInfo& info,
                                                  const KStreamingContext&) const {
    const auto& v = *static_cast<const Engine::Vector2*>(obj);
    info.AddValue("x", v.x);
    info.AddValue("y", v.y);
}

void Vector2SerializationSurrogate::SetObjectData(void* result, const KSerializationInfo& info,
                                                  const KStreamingContext&, const KSurrogateSelector*) const {
    *static_cast<Engine::Vector2*>(result) = Engine::Vector2(info.GetSingle("x"), info.GetSingle("y"));
}

void Vector3SerializationSurrogate::GetObjectData(const void* obj, KSerializationInfo& info,
                                                  const KStreamingContext&) const {
    const auto& v = *static_cast<const Engine::Vector3*>(obj);
    info.AddValue("x", v.x);
    info.AddValue("y", v.y);
    info.AddValue("z", v.z);
}

void Vector3SerializationSurrogate::SetObjectData(void* result, const KSerializationInfo& info,
                                                  const KStreamingContext&, const KSurrogateSelector*) const {
    *static_cast<Engine::Vector3*>(result) =
        Engine::Vector3(info.GetSingle("x"), info.GetSingle("y"), info.GetSingle("z"));
}

void QuaternionSerializationSurrogate::GetObjectData(const void* obj, KSerializationInfo& info,
                                                     const KStreamingContext&) const {
    const auto& q = *static_cast<const Engine::Quaternion*>(obj);
    info.AddValue("x", q.x);
    info.AddValue("y", q.y);
    info.AddValue("z", q.z);
    info.AddValue("w", q.w);
}

void QuaternionSerializationSurrogate::SetObjectData(void* result, const KSerializationInfo& info,
                                                     const KStreamingContext&, const KSurrogateSelector*) const {
    auto& q = *static_cast<Engine::Quaternion*>(result);
    q.x = info.GetSingle("x");
    q.y = info.GetSingle("y");
    q.z = info.GetSingle("z");
    q.w = info.GetSingle("w");
}

void ColorSerializationSurrogate::GetObjectData(const void* obj, KSerializationInfo& info,
                                                const KStreamingContext&) const {
    const auto& c = *static_cast<const Engine::Color*>(obj);
    info.AddValue("r", c.r);
    info.AddValue("g", c.g);
    info.AddValue("b", c.b);
    info.AddValue("a", c.a);
}

void ColorSerializationSurrogate::SetObjectData(void* result, const KSerializationInfo& info,
                                                const KStreamingContext&, const KSurrogateSelector*) const {
    auto& c = *static_cast<Engine::Color*>(result);
    c.r = info.GetSingle("r");
    c.g = info.GetSingle("g");
    c.b = info.GetSingle("b");
    c.a = info.GetSingle("a");
}

void Color32SerializationSurrogate::GetObjectData(const void* obj, KSerializationInfo& info,
                                                  const KStreamingContext&) const {
    const auto& c = *static_cast<const Engine::Color32*>(obj);
    info.AddValue("r", c.r);
    info.AddValue("g", c.g);
    info.AddValue("b", c.b);
    info.AddValue("a", c.a);
}

void Color32SerializationSurrogate::SetObjectData(void* result, const KSerializationInfo& info,
                                                  const KStreamingContext&, const KSurrogateSelector*) const {
    auto& c = *static_cast<Engine::Color32*>(result);
    c.r = info.GetByte("r");
    c.g = info.GetByte("g");
    c.b = info.GetByte("b");
    c.a = info.GetByte("a");
}

}  // namespace Kvo
