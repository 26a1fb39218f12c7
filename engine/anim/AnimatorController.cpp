// Controller documents.
#include "engine/anim/AnimatorController.h"

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Model.h"
#include "engine/resources/Resources.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace Engine {

namespace {

using Json = nlohmann::json;

[[noreturn]] void Fail(std::string_view source, const std::string& where, const std::string& what) {
    throw ResourceError("Animator controller '" + std::string(source) + "' at " + where + ": " + what);
}

std::string Text(const Json& object, const char* key, std::string_view source, const std::string& at, bool required) {
    if (!object.contains(key)) {
        if (required) Fail(source, at, std::string("'") + key + "' is missing");
        return {};
    }
    if (!object[key].is_string()) Fail(source, at + "/" + key, "a string was expected");
    return object[key].get<std::string>();
}

bool Flag(const Json& object, const char* key, bool fallback, std::string_view source, const std::string& at) {
    if (!object.contains(key)) return fallback;
    if (!object[key].is_boolean()) Fail(source, at + "/" + key, "true or false was expected");
    return object[key].get<bool>();
}

void OnlyKeys(const Json& object, std::initializer_list<const char*> known, std::string_view source, const std::string& at) {
    for (const auto& [key, value] : object.items()) {
        bool ok = false;
        for (const char* k : known) ok = ok || key == k;
        if (!ok) Fail(source, at + "/" + key, "unknown key");
    }
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::Parse(std::string_view text, std::string_view source) {
    Json doc = TryParseJson<Json>(text);
    if (doc.is_discarded()) Fail(source, "/", "the document is not valid JSON");
    if (!doc.is_object()) Fail(source, "/", "an object was expected");
    OnlyKeys(doc, {"default", "states", "transitions"}, source, "");
    auto controller = std::make_shared<AnimatorController>();
    controller->DefaultState = Text(doc, "default", source, "", false);
    const Json& states = doc.contains("states") ? doc["states"] : Json::array();
    if (!states.is_array() || states.empty()) Fail(source, "/states", "an array of at least one state was expected");
    Resources* resources = Resources::Current();
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string at = "/states/" + std::to_string(i);
        const Json& s = states[i];
        if (!s.is_object()) Fail(source, at, "an object was expected");
        OnlyKeys(s, {"name", "clip", "loop", "speed"}, source, at);
        AnimatorState state;
        state.Name = Text(s, "name", source, at, true);
        for (const AnimatorState& other : controller->States)
            if (other.Name == state.Name) Fail(source, at + "/name", "a second state named '" + state.Name + "'");
        state.Loop = Flag(s, "loop", true, source, at);
        if (s.contains("speed")) {
            if (!s["speed"].is_number() || !std::isfinite(s["speed"].get<double>())) Fail(source, at + "/speed", "a number was expected");
            state.Speed = s["speed"].get<float>();
        }
        const std::string clip = Text(s, "clip", source, at, false);
        if (!clip.empty() && resources) {
            // "Models/Door#Open": the animation "Open" of a glTF model; otherwise a clip document.
            const auto hash = clip.find('#');
            if (hash == std::string::npos) {
                state.Clip = resources->Load<AnimationClip>(clip);
            } else if (auto model = resources->Load<Model>(clip.substr(0, hash))) {
                state.Clip = AnimationClip::FromModel(*model, clip.substr(hash + 1));
                if (!state.Clip)
                    Log::Warning("Animator controller '" + std::string(source) + "' at " + at + "/clip: the model '" +
                                 clip.substr(0, hash) + "' has no animation '" + clip.substr(hash + 1) +
                                 "'; the state has no clip");
            }
        }
        controller->States.push_back(std::move(state));
    }
    const auto known = [&](const std::string& name) {
        for (const AnimatorState& s : controller->States)
            if (s.Name == name) return true;
        return false;
    };
    if (!controller->DefaultState.empty() && !known(controller->DefaultState))
        Fail(source, "/default", "no state is named '" + controller->DefaultState + "'");
    const Json& transitions = doc.contains("transitions") ? doc["transitions"] : Json::array();
    if (!transitions.is_array()) Fail(source, "/transitions", "an array was expected");
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const std::string at = "/transitions/" + std::to_string(i);
        const Json& t = transitions[i];
        if (!t.is_object()) Fail(source, at, "an object was expected");
        OnlyKeys(t, {"from", "to", "trigger", "atEnd"}, source, at);
        AnimatorTransition transition;
        transition.From = Text(t, "from", source, at, true);
        transition.To = Text(t, "to", source, at, true);
        transition.Trigger = Text(t, "trigger", source, at, false);
        transition.AtEnd = Flag(t, "atEnd", false, source, at);
        if (transition.From != "*" && !known(transition.From)) Fail(source, at + "/from", "no state is named '" + transition.From + "'");
        if (!known(transition.To)) Fail(source, at + "/to", "no state is named '" + transition.To + "'");
        if (transition.Trigger.empty() == !transition.AtEnd)
            Fail(source, at, "a transition has either a 'trigger' or \"atEnd\": true");
        controller->Transitions.push_back(std::move(transition));
    }
    return controller;
}

namespace {
const bool s_controllerLoader = [] {
    Resources::RegisterLoader<AnimatorController>(AssetLoader{
        {".controller"},
        [](std::vector<std::uint8_t> bytes, const std::string& path) -> std::shared_ptr<Asset> {
            return AnimatorController::Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
        },
        false});  // loads its clips through the store, on the main thread
    return true;
}();
}  // namespace

TAMARISK_REFLECT_CLASS(AnimatorState, "Engine.AnimatorState") {
    using T = AnimatorState;
    type.Field("Name", &T::Name).Field("Clip", &T::Clip).Field("Loop", &T::Loop).Field("Speed", &T::Speed);
}

TAMARISK_REFLECT_CLASS(AnimatorTransition, "Engine.AnimatorTransition") {
    using T = AnimatorTransition;
    type.Field("From", &T::From).Field("To", &T::To).Field("Trigger", &T::Trigger).Field("AtEnd", &T::AtEnd);
}

TAMARISK_REFLECT_CLASS(AnimatorController, "Engine.AnimatorController") {
    using T = AnimatorController;
    type.Base<Asset>()
        .Field("States", &T::States)
        .Field("Transitions", &T::Transitions)
        .Field("DefaultState", &T::DefaultState);
}

}  // namespace Engine
