// How a marker or a window panel comes on screen: each time its node turns on it scales in
// (or, with reduced motion, fades in briefly), may hold and then fade out and hide itself.
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Ease.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/core/KObject.h"

namespace Kvo {

class KHudAppearMotion : public KObject {
public:
    // The longest fade that stands in for a scale while reduced motion is on.
    static constexpr float kReducedFadeSeconds = 0.15f;

    // Class-wide: while on, every motion fades in instead of scaling (the player's setting).
    static void SetReducedMotion(bool on) { s_reducedMotion = on; }
    static bool ReducedMotion() { return s_reducedMotion; }

    float AppearSeconds() const { return _appearSeconds; }
    void SetAppearSeconds(float s) { _appearSeconds = s; }
    float AppearFrom() const { return _appearFrom; }
    void SetAppearFrom(float scale) { _appearFrom = scale; }
    // Negative: the node stays shown once it has appeared.
    float HoldSeconds() const { return _holdSeconds; }
    void SetHoldSeconds(float s) { _holdSeconds = s; }
    float FadeSeconds() const { return _fadeSeconds; }
    void SetFadeSeconds(float s) { _fadeSeconds = s; }
    Engine::eEaseCurveType Ease() const { return static_cast<Engine::eEaseCurveType>(_ease); }
    void SetEase(Engine::eEaseCurveType ease) { _ease = static_cast<int>(ease); }

    // True while the appearing or the hold and fade still run.
    bool IsPlaying() const { return _scale.IsActive() || _alpha.IsActive(); }
    // Someone else sets the alpha from now on: the motion's fades stop, the scale goes on.
    void ReleaseAlpha();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ApplyScale(float s);
    Engine::UI::CanvasGroup* Group();
    // A duration from content: finite and not negative, or 0 with a warning.
    float Seconds(float value, const char* field);

    static inline bool s_reducedMotion = false;

    float _appearSeconds = 0.2f;
    float _appearFrom = 0.0f;
    float _holdSeconds = -1.0f;
    float _fadeSeconds = 0.2f;
    int _ease = static_cast<int>(Engine::eEaseCurveType::EaseOutCubic);
    Engine::Vector3 _restScale{1, 1, 1};
    Engine::Tween _scale;
    Engine::Tween _alpha;
    Engine::Ref<Engine::UI::CanvasGroup> _group;
    TAMARISK_REFLECT_FRIEND(KHudAppearMotion);
};

}  // namespace Kvo
