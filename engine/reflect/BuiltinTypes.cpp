// Registration by name of the primitive types and the engine's maths value types.
#include "engine/math/Math.h"
#include "engine/reflect/Reflect.h"

#include <cstdint>
#include <string>

namespace Engine {

namespace {

template<class... T>
bool RegisterPrimitives() {
    (TypeRegistry::Register(Detail::MutableTypeOf<T>()), ...);
    return true;
}

const bool s_primitivesRegistered =
    RegisterPrimitives<void, bool, char16_t, std::int8_t, std::uint8_t, std::int16_t, std::uint16_t, std::int32_t,
                       std::uint32_t, std::int64_t, std::uint64_t, float, double, std::string>();

}  // namespace

TAMARISK_REFLECT_CLASS(Vector2, "Engine.Vector2") {
    type.Field("x", &Vector2::x).Field("y", &Vector2::y);
}

TAMARISK_REFLECT_CLASS(Vector3, "Engine.Vector3") {
    type.Field("x", &Vector3::x).Field("y", &Vector3::y).Field("z", &Vector3::z);
}

TAMARISK_REFLECT_CLASS(Vector4, "Engine.Vector4") {
    type.Field("x", &Vector4::x).Field("y", &Vector4::y).Field("z", &Vector4::z).Field("w", &Vector4::w);
}

TAMARISK_REFLECT_CLASS(Vector2Int, "Engine.Vector2Int") {
    type.Field("x", &Vector2Int::x).Field("y", &Vector2Int::y);
}

TAMARISK_REFLECT_CLASS(Vector3Int, "Engine.Vector3Int") {
    type.Field("x", &Vector3Int::x).Field("y", &Vector3Int::y).Field("z", &Vector3Int::z);
}

TAMARISK_REFLECT_CLASS(Quaternion, "Engine.Quaternion") {
    type.Field("x", &Quaternion::x).Field("y", &Quaternion::y).Field("z", &Quaternion::z).Field("w", &Quaternion::w);
}

TAMARISK_REFLECT_CLASS(Color, "Engine.Color") {
    type.Field("r", &Color::r).Field("g", &Color::g).Field("b", &Color::b).Field("a", &Color::a);
}

TAMARISK_REFLECT_CLASS(Color32, "Engine.Color32") {
    type.Field("r", &Color32::r).Field("g", &Color32::g).Field("b", &Color32::b).Field("a", &Color32::a);
}

}  // namespace Engine
