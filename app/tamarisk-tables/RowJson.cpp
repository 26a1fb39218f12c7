// Table rows as JSON through reflection.
#include "RowJson.h"

#include "engine/reflect/JsonBinding.h"
#include "engine/reflect/MemberInfo.h"
#include "framework/data/nrbf/JsonDump.h"

#include <cstring>

namespace Tables {

namespace {

using Json = nlohmann::ordered_json;

Json ValueJson(const Engine::TypeInfo& type, const void* object) {
    switch (type.Kind()) {
        case Engine::eTypeKind::Float: {
            float value;
            std::memcpy(&value, object, sizeof value);
            return Kvo::Nrbf::NumberJson(value);
        }
        case Engine::eTypeKind::Double: {
            double value;
            std::memcpy(&value, object, sizeof value);
            return Kvo::Nrbf::NumberJson(value);
        }
        case Engine::eTypeKind::Class: return RowJson(type, object);
        case Engine::eTypeKind::List:
        case Engine::eTypeKind::Array: {
            const Engine::ListOps& ops = type.List();
            void* list = const_cast<void*>(object);
            const std::size_t count = ops.size(object);
            // Packed sequences (of bools) do not hand out their elements in place; they
            // hold no numbers to take care of.
            if (count > 0 && ops.element(list, 0) == nullptr) return Engine::WriteJson(type, object);
            Json out = Json::array();
            for (std::size_t i = 0; i < count; ++i) out.push_back(ValueJson(type.Element(), ops.element(list, i)));
            return out;
        }
        default: return Engine::WriteJson(type, object);
    }
}

}  // namespace

nlohmann::ordered_json RowJson(const Engine::TypeInfo& type, const void* object) {
    Json out = Json::object();
    for (const Engine::FieldInfo& field : type.Fields())
        if (field.IsPublic()) out[std::string(field.Name())] = ValueJson(field.Type(), field.Address(object));
    return out;
}

}  // namespace Tables
