// Reading JSON into reflected objects, and writing them back: the field values of
// prefabs and scenes, settings records, and the framework's JSON conversions.
//
// Shapes: numbers, booleans and strings as themselves; enumerations by member name (or
// number); records as objects of their fields (vectors and colours also as arrays
// [x, y, z], colours also as "#RRGGBB" or "#RRGGBBAA"); lists as arrays; maps as objects
// (keys as text) or arrays of [key, value] pairs; handles to nodes and components as
// {"$ref": "id"}; assets as {"$asset": "path"}; null for empty handles.
#pragma once

#include "engine/reflect/TypeInfo.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Engine {

// A value that does not fit its field; Place() is the JSON pointer of the value.
class JsonBindingError : public std::runtime_error {
public:
    JsonBindingError(std::string place, const std::string& message)
        : std::runtime_error(place + ": " + message), _place(std::move(place)) {}
    const std::string& Place() const { return _place; }

private:
    std::string _place;
};

struct JsonBindingHooks {
    // {"$ref": id} met at `place`: `handle` is an ObjectRef of `handleType`, to be set once
    // the whole document exists. Without a hook, references are refused.
    std::function<void(void* handle, const TypeInfo& handleType, const std::string& id, const std::string& place)> reference;
    // {"$asset": path} for an Asset field whose target is `assetType`; returns the asset
    // (an object of assetType) or throws. Without a hook, assets are refused.
    std::function<std::shared_ptr<void>(const TypeInfo& assetType, const std::string& path, const std::string& place)> asset;
    // Unknown member names of records are errors unless this is set.
    bool ignoreUnknownFields = false;
    // Fields that are not public are read too unless this is cleared.
    bool includeNonPublic = true;
};

// Writes the JSON value into `object`, an object of `type`. `place` is the JSON pointer
// of `json` in its document, for messages. JsonBindingError on any mismatch.
void ReadJson(const nlohmann::json& json, const TypeInfo& type, void* object, const JsonBindingHooks& hooks,
              std::string place = "");

// The object as JSON in the shapes above (public fields only unless asked); handles to
// nodes and components as their instance ids, assets as {"$asset": path}.
nlohmann::ordered_json WriteJson(const TypeInfo& type, const void* object, bool includeNonPublic = false);

}  // namespace Engine
