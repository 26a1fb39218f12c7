// A table row as JSON, walked through reflection: every public field of the record's
// class, in declaration order, with numbers as the stream dump prints them.
#pragma once

#include "engine/reflect/TypeInfo.h"

#include <nlohmann/json.hpp>

namespace Tables {

// `object` is an object of `type`. Floats are the shortest decimal that reads back,
// NaN and the infinities the strings "NaN", "Infinity" and "-Infinity", -0.0 signed.
nlohmann::ordered_json RowJson(const Engine::TypeInfo& type, const void* object);

template <class T>
nlohmann::ordered_json RowJson(const T& record) {
    return RowJson(Engine::TypeOf<T>(), &record);
}

}  // namespace Tables
