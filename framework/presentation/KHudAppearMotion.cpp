// The appear motion's tweens: a scale (or a short fade) from activation, then an optional
// hold and fade-out that hides the node; all of them end when the node turns off.
#include "framework/presentation/KHudAppearMotion.h"

#include "engine/base/Log.h"
#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "framework/presentation/KHeadUpDisplay.h"
#include "framework/presentation/KHeadUpDisplayCanvas.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Kvo {

float KHudAppearMotion::Seconds(float value, const char* field) {
    if (std::isfinite(value) && value >= 0.0f) return value;
    Engine::Log::Warning("KHudAppearMotion on '" + GetNode()->Name() + "': " + field + " " + std::to_string(value) +
                         " is not a duration; 0 is used");
    return 0.0f;
}

void KHudAppearMotion::Awake() { _restScale = GetNode()->LocalScale(); }

Engine::UI::CanvasGroup* KHudAppearMotion::Group() {
    if (!_group) _group = GetComponent<Engine::UI::CanvasGroup>();
    if (!_group) _group = GetNode()->AddComponent<Engine::UI::CanvasGroup>();
    return _group.Get();
}

void KHudAppearMotion::ApplyScale(float s) {
    const Engine::Vector3 scale = _restScale * s;
    // A marker placed in the world keeps its node where it put it: going through the
    // element would rerun the layout, which moves the node back to its anchors.
    auto* hud = GetComponent<KHeadUpDisplay>();
    auto* rect = GetComponent<Engine::UI::RectTransform>();
    if (rect && !(hud && hud->HudType() == eHudType::World3D)) rect->SetLocalScale(scale);
    else GetNode()->SetLocalScale(scale);
}

void KHudAppearMotion::OnEnable() {
    _scale.Kill();
    _alpha.Kill();
    Engine::Node* node = GetNode();
    if (_ease < 0 || _ease >= static_cast<int>(Engine::eEaseCurveType::Max)) {
        Engine::Log::Warning("KHudAppearMotion on '" + node->Name() + "': ease " + std::to_string(_ease) +
                             " is no curve; EaseOutCubic is used");
        _ease = static_cast<int>(Engine::eEaseCurveType::EaseOutCubic);
    }
    const float appear = Seconds(_appearSeconds, "_appearSeconds");
    const float fade = Seconds(_fadeSeconds, "_fadeSeconds");
    const bool fadesOut = std::isfinite(_holdSeconds) && _holdSeconds >= 0.0f;
    const Engine::Ref<KHudAppearMotion> self(this);
    if (s_reducedMotion) {
        ApplyScale(1.0f);
        Engine::UI::CanvasGroup* group = Group();
        group->SetAlpha(0.0f);
        _scale = Engine::Tween::Float(0.0f, 1.0f, std::min(appear, kReducedFadeSeconds),
                                      [self](float a) {
                                          if (self && self->_group) self->_group->SetAlpha(a);
                                      })
                     .SetTarget(node);
    } else {
        if (fadesOut) Group()->SetAlpha(1.0f);
        ApplyScale(_appearFrom);
        _scale = Engine::Tween::Float(_appearFrom, 1.0f, appear,
                                      [self](float s) {
                                          if (self) self->ApplyScale(s);
                                      })
                     .SetEase(Ease())
                     .SetTarget(node);
    }
    if (!fadesOut) return;
    const float start = s_reducedMotion ? std::min(appear, kReducedFadeSeconds) : appear;
    _alpha = Engine::Tween::Float(1.0f, 0.0f, fade,
                                  [self](float a) {
                                      if (self && self->_group) self->_group->SetAlpha(a);
                                  })
                 .SetDelay(start + _holdSeconds)
                 .SetTarget(node)
                 .OnComplete([self] {
                     if (self) self->GetNode()->SetActive(false);
                 });
}

void KHudAppearMotion::OnDisable() {
    // Killed, not completed: a marker hidden early comes back from the start next time.
    _scale.Kill();
    _alpha.Kill();
    ApplyScale(1.0f);
}

void KHudAppearMotion::ReleaseAlpha() {
    _alpha.Kill();
    if (s_reducedMotion) _scale.Kill();
}

TAMARISK_REFLECT_CLASS(KHudAppearMotion, "Kvo.KHudAppearMotion") {
    using T = KHudAppearMotion;
    type.Base<KObject>()
        .Field("_appearSeconds", &T::_appearSeconds, Engine::eAccess::NonPublic)
        .Field("_appearFrom", &T::_appearFrom, Engine::eAccess::NonPublic)
        .Field("_holdSeconds", &T::_holdSeconds, Engine::eAccess::NonPublic)
        .Field("_fadeSeconds", &T::_fadeSeconds, Engine::eAccess::NonPublic)
        .Field("_ease", &T::_ease, Engine::eAccess::NonPublic);
}

}  // namespace Kvo
