// An animation clip: keyed curves over time, each driving one value of a node at a path
// below the animator's node: local position, rotation or scale, the active flag, the
// renderer's material colour, or a float or colour field of a component (by reflected name).
// Clips load from JSON documents (.anim, see docs/animation-format.md) and from the
// animations of glTF models.
#pragma once

#include "engine/math/Math.h"
#include "engine/resources/Asset.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Model;
struct ModelClip;

enum class eCurveProperty { LocalPosition, LocalRotation, LocalScale, Active, Color, Field };

struct AnimationKey {
    float time = 0;
    // xyz for vectors, a quaternion's x, y, z, w for rotations, rgba for colours, x alone
    // for floats and the active flag (above 0.5 is on).
    Vector4 value{0, 0, 0, 0};
    // The value holds until the next key instead of moving toward it.
    bool step = false;
};

struct AnimationCurve {
    // Node path relative to the animator's node ("" for the node itself, "Lid/Hinge").
    std::string path;
    eCurveProperty property = eCurveProperty::LocalPosition;
    // For Field curves: the component's type (full or short name) and the field's name.
    std::string component;
    std::string field;
    // In time order.
    std::vector<AnimationKey> keys;

    // The value at a time: the first key's before it, the last key's after the last.
    Vector4 Evaluate(float time) const;
};

class AnimationClip : public Asset {
public:
    std::string name;
    // Seconds; at least the last key's time.
    float length = 0;
    std::vector<AnimationCurve> curves;

    // Parses a clip document; ResourceError naming the source and the place in it. Keys out
    // of time order are sorted, with a warning naming the curve.
    static std::shared_ptr<AnimationClip> Parse(std::string_view json, std::string_view source);

    // A glTF model's animation as a clip, its curves bound by the model's node names as
    // Model::Instantiate lays them out below its root ("Door/Panel").
    static std::shared_ptr<AnimationClip> FromModel(const Model& model, const ModelClip& clip);
    // The model's animation of that name, or nullptr.
    static std::shared_ptr<AnimationClip> FromModel(const Model& model, std::string_view name);

    // Sorts each curve's keys (a warning per curve that needed it) and fixes the length.
    void Normalise(std::string_view source);
};

}  // namespace Engine
