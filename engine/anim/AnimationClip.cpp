// Clip documents and curve evaluation.
#include "engine/anim/AnimationClip.h"

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Model.h"
#include "engine/resources/Resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace Engine {

namespace {

using Json = nlohmann::json;

[[noreturn]] void Fail(std::string_view source, const std::string& where, const std::string& what) {
    throw ResourceError("Clip '" + std::string(source) + "' at " + where + ": " + what);
}

float Number(const Json& j, std::string_view source, const std::string& where) {
    if (!j.is_number()) Fail(source, where, "a number was expected");
    const double d = j.get<double>();
    if (!std::isfinite(d)) Fail(source, where, "the number is not finite");
    return static_cast<float>(d);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Vector4 KeyValue(const Json& j, eCurveProperty property, std::string_view source, const std::string& where) {
    switch (property) {
        case eCurveProperty::Active:
            if (j.is_boolean()) return {j.get<bool>() ? 1.0f : 0.0f, 0, 0, 0};
            return {Number(j, source, where) > 0.5f ? 1.0f : 0.0f, 0, 0, 0};
        case eCurveProperty::Field:
            if (j.is_array() || j.is_string()) return KeyValue(j, eCurveProperty::Color, source, where);
            return {Number(j, source, where), 0, 0, 0};
        case eCurveProperty::Color:
            if (j.is_string()) {
                const std::string s = j.get<std::string>();
                if ((s.size() != 7 && s.size() != 9) || s[0] != '#') Fail(source, where, "a colour is \"#RRGGBB\" or \"#RRGGBBAA\"");
                float c[4] = {0, 0, 0, 1};
                for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                    const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
                    if (hi < 0 || lo < 0) Fail(source, where, "'" + s + "' is not a hexadecimal colour");
                    c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
                }
                return {c[0], c[1], c[2], c[3]};
            }
            if (!j.is_array() || (j.size() != 3 && j.size() != 4)) Fail(source, where, "a colour is [r, g, b] or [r, g, b, a]");
            return {Number(j[0], source, where + "/0"), Number(j[1], source, where + "/1"), Number(j[2], source, where + "/2"),
                    j.size() == 4 ? Number(j[3], source, where + "/3") : 1.0f};
        case eCurveProperty::LocalRotation: {
            if (!j.is_array() || (j.size() != 3 && j.size() != 4))
                Fail(source, where, "a rotation is Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]");
            float v[4] = {0, 0, 0, 0};
            for (std::size_t i = 0; i < j.size(); ++i) v[i] = Number(j[i], source, where + "/" + std::to_string(i));
            Quaternion q = j.size() == 3 ? Math::Euler(v[0], v[1], v[2]) : Math::Quat(v[0], v[1], v[2], v[3]);
            const float len = glm::length(q);
            if (!(len > 1e-6f)) Fail(source, where, "the quaternion has no length");
            q = q / len;
            return {q.x, q.y, q.z, q.w};
        }
        case eCurveProperty::LocalPosition:
        case eCurveProperty::LocalScale:
            if (!j.is_array() || j.size() != 3) Fail(source, where, "a vector [x, y, z] was expected");
            return {Number(j[0], source, where + "/0"), Number(j[1], source, where + "/1"), Number(j[2], source, where + "/2"), 0};
    }
    return {};
}

eCurveProperty Property(const std::string& name, std::string_view source, const std::string& where) {
    if (name == "position") return eCurveProperty::LocalPosition;
    if (name == "rotation") return eCurveProperty::LocalRotation;
    if (name == "scale") return eCurveProperty::LocalScale;
    if (name == "active") return eCurveProperty::Active;
    if (name == "color") return eCurveProperty::Color;
    if (name == "field") return eCurveProperty::Field;
    Fail(source, where, "'" + name + "' is not one of position, rotation, scale, active, color, field");
}

std::string CurveName(const AnimationCurve& c) {
    static const char* names[] = {"position", "rotation", "scale", "active", "color", "field"};
    std::string s = "'" + c.path + "' " + names[static_cast<int>(c.property)];
    if (c.property == eCurveProperty::Field) s += " " + c.component + "." + c.field;
    return s;
}

}  // namespace

Vector4 AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const AnimationKey& k) { return t < k.time; });
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    if (a.step || property == eCurveProperty::Active || b.time <= a.time) return a.value;
    const float u = (time - a.time) / (b.time - a.time);
    if (property == eCurveProperty::LocalRotation) {
        const Quaternion q = glm::slerp(Math::Quat(a.value.x, a.value.y, a.value.z, a.value.w),
                                        Math::Quat(b.value.x, b.value.y, b.value.z, b.value.w), u);
        return {q.x, q.y, q.z, q.w};
    }
    return a.value + (b.value - a.value) * u;
}

void AnimationClip::Normalise(std::string_view source) {
    float last = 0;
    for (AnimationCurve& c : curves) {
        const auto byTime = [](const AnimationKey& x, const AnimationKey& y) { return x.time < y.time; };
        if (!std::is_sorted(c.keys.begin(), c.keys.end(), byTime)) {
            Log::Warning("[AnimationClip] '" + std::string(source) + "': the keys of " + CurveName(c) +
                         " are out of time order; they are sorted");
            std::stable_sort(c.keys.begin(), c.keys.end(), byTime);
        }
        if (!c.keys.empty()) last = std::max(last, c.keys.back().time);
    }
    length = std::max(length, last);
}

std::shared_ptr<AnimationClip> AnimationClip::FromModel(const Model& model, const ModelClip& source) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = source.name;
    clip->length = source.length;
    const auto pathOf = [&](int index) {
        std::string path;
        for (int i = index; i >= 0 && i < static_cast<int>(model.nodes.size()); i = model.nodes[static_cast<std::size_t>(i)].parent) {
            const std::string& name = model.nodes[static_cast<std::size_t>(i)].name;
            path = (name.empty() ? std::string("Node") : name) + (path.empty() ? "" : "/" + path);
        }
        return path;
    };
    for (const ModelChannel& channel : source.channels) {
        AnimationCurve curve;
        curve.path = pathOf(channel.node);
        curve.property = channel.path == eModelChannelPath::Translation ? eCurveProperty::LocalPosition
                         : channel.path == eModelChannelPath::Rotation  ? eCurveProperty::LocalRotation
                                                                         : eCurveProperty::LocalScale;
        for (std::size_t k = 0; k < channel.times.size() && k < channel.values.size(); ++k)
            curve.keys.push_back({channel.times[k], channel.values[k], channel.step});
        if (!curve.keys.empty()) clip->curves.push_back(std::move(curve));
    }
    clip->Normalise(model.Path() + "#" + source.name);
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::FromModel(const Model& model, std::string_view name) {
    const ModelClip* clip = model.FindClip(name);
    return clip ? FromModel(model, *clip) : nullptr;
}

std::shared_ptr<AnimationClip> AnimationClip::Parse(std::string_view text, std::string_view source) {
    Json doc = TryParseJson<Json>(text);
    if (doc.is_discarded()) Fail(source, "/", "the document is not valid JSON");
    if (!doc.is_object()) Fail(source, "/", "an object was expected");
    auto clip = std::make_shared<AnimationClip>();
    for (const auto& [key, value] : doc.items()) {
        if (key == "name") {
            if (!value.is_string()) Fail(source, "/name", "a string was expected");
            clip->name = value.get<std::string>();
        } else if (key == "length") {
            clip->length = std::max(0.0f, Number(value, source, "/length"));
        } else if (key != "curves") {
            Fail(source, "/" + key, "unknown key (name, length and curves are known)");
        }
    }
    if (clip->name.empty()) {
        const auto slash = source.rfind('/');
        clip->name = std::string(slash == std::string_view::npos ? source : source.substr(slash + 1));
    }
    const Json& curves = doc.contains("curves") ? doc["curves"] : Json::array();
    if (!curves.is_array()) Fail(source, "/curves", "an array was expected");
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const std::string at = "/curves/" + std::to_string(i);
        const Json& c = curves[i];
        if (!c.is_object()) Fail(source, at, "an object was expected");
        AnimationCurve curve;
        bool stepAll = false;
        for (const auto& [key, value] : c.items()) {
            if (key == "path" || key == "component" || key == "field" || key == "property") {
                if (!value.is_string()) Fail(source, at + "/" + key, "a string was expected");
            } else if (key == "interpolation") {
                if (value != "linear" && value != "step") Fail(source, at + "/interpolation", "'linear' or 'step' was expected");
                stepAll = value == "step";
            } else if (key != "keys") {
                Fail(source, at + "/" + key, "unknown key (path, property, component, field, interpolation and keys are known)");
            }
        }
        if (!c.contains("property")) Fail(source, at, "the curve has no 'property'");
        curve.property = Property(c["property"].get<std::string>(), source, at + "/property");
        curve.path = c.value("path", "");
        if (curve.property == eCurveProperty::Field) {
            if (!c.contains("component") || !c.contains("field"))
                Fail(source, at, "a field curve names its 'component' and its 'field'");
            curve.component = c["component"].get<std::string>();
            curve.field = c["field"].get<std::string>();
        }
        if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty())
            Fail(source, at + "/keys", "an array of at least one key was expected");
        const Json& keys = c["keys"];
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const std::string kat = at + "/keys/" + std::to_string(k);
            const Json& key = keys[k];
            AnimationKey out;
            out.step = stepAll;
            // {"t": 0.5, "v": [..], "step": true} or [time, value].
            if (key.is_array() && key.size() == 2) {
                out.time = Number(key[0], source, kat + "/0");
                out.value = KeyValue(key[1], curve.property, source, kat + "/1");
            } else if (key.is_object() && key.contains("t") && key.contains("v")) {
                out.time = Number(key["t"], source, kat + "/t");
                out.value = KeyValue(key["v"], curve.property, source, kat + "/v");
                if (key.contains("step")) {
                    if (!key["step"].is_boolean()) Fail(source, kat + "/step", "true or false was expected");
                    out.step = key["step"].get<bool>();
                }
            } else {
                Fail(source, kat, "a key is {\"t\": time, \"v\": value} or [time, value]");
            }
            if (out.time < 0) Fail(source, kat, "a key's time cannot be negative");
            curve.keys.push_back(out);
        }
        clip->curves.push_back(std::move(curve));
    }
    clip->Normalise(source);
    return clip;
}

namespace {
const bool s_clipLoader = [] {
    Resources::RegisterLoader<AnimationClip>(AssetLoader{
        {".anim"},
        [](std::vector<std::uint8_t> bytes, const std::string& path) -> std::shared_ptr<Asset> {
            return AnimationClip::Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
        },
        true});
    return true;
}();
}  // namespace

TAMARISK_REFLECT_CLASS(AnimationClip, "Engine.AnimationClip") { type.Base<Asset>(); }

}  // namespace Engine
