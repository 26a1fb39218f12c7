#include "engine/ui/Slider.h"

#include "engine/core/RefReflection.h"
#include "engine/core/Node.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

float Slider::Clean(float v) const {
    if (!std::isfinite(v)) v = _minValue;
    const float lo = std::min(_minValue, _maxValue), hi = std::max(_minValue, _maxValue);
    v = std::clamp(v, lo, hi);
    return _wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float value, bool silently) {
    value = Clean(value);
    if (value == _value) return;
    _value = value;
    ShowValue();
    if (!silently) onValueChanged.Invoke(_value);
}

float Slider::NormalizedValue() const {
    // Equal ends would divide by zero: the slider then reads as empty.
    if (_maxValue == _minValue) return 0;
    return std::clamp((_value - _minValue) / (_maxValue - _minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(_minValue + (_maxValue - _minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::SetRange(float min, float max) {
    _minValue = min;
    _maxValue = max;
    SetValue(_value);
    ShowValue();
}

void Slider::SetWholeNumbers(bool on) {
    _wholeNumbers = on;
    SetValue(_value);
}

void Slider::SetFillRect(RectTransform* fill) { _fillRect = fill; ShowValue(); }
void Slider::SetHandleRect(RectTransform* handle) { _handleRect = handle; ShowValue(); }
void Slider::SetDirection(eSliderDirection direction) { _direction = direction; ShowValue(); }

void Slider::OnEnable() {
    Selectable::OnEnable();
    _value = Clean(_value);
    ShowValue();
}

void Slider::ShowValue() {
    const int axis = (_direction == eSliderDirection::LeftToRight || _direction == eSliderDirection::RightToLeft) ? 0 : 1;
    const bool reversed = _direction == eSliderDirection::RightToLeft || _direction == eSliderDirection::TopToBottom;
    const float t = NormalizedValue();
    if (RectTransform* fill = _fillRect.Get()) {
        Vector2 lo(0, 0), hi(1, 1);
        if (reversed) lo[axis] = 1 - t;
        else hi[axis] = t;
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = _handleRect.Get()) {
        Vector2 lo(0, 0), hi(1, 1);
        lo[axis] = hi[axis] = reversed ? 1 - t : t;
        handle->SetAnchors(lo, hi);
    }
}

void Slider::SetFromPointer(Vector2 screen) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    if (Canvas* canvas = rt->GetCanvas()) canvas->UpdateLayout();
    Vector2 local;
    if (!rt->ScreenToLocal(screen, local)) return;
    const Rect& r = rt->GetRect();
    const int axis = (_direction == eSliderDirection::LeftToRight || _direction == eSliderDirection::RightToLeft) ? 0 : 1;
    const float size = r.Size()[axis];
    if (size <= 0) return;
    float t = (local[axis] - r.Min()[axis]) / size;
    if (_direction == eSliderDirection::RightToLeft || _direction == eSliderDirection::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (data.button == 0 && IsInteractable()) SetFromPointer(data.position);
}

void Slider::OnBeginDrag(PointerEventData& data) {
    if (IsInteractable()) SetFromPointer(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
    if (IsInteractable()) SetFromPointer(data.position);
}

TAMARISK_REFLECT_ENUM(eSliderDirection, "Engine.UI.Slider.Direction", LeftToRight, RightToLeft, BottomToTop, TopToBottom);

TAMARISK_REFLECT_CLASS(Slider, "Engine.UI.Slider") {
    using T = Slider;
    type.Base<Selectable>()
        .Field("minValue", &T::_minValue)
        .Field("maxValue", &T::_maxValue)
        .Field("value", &T::_value)
        .Field("wholeNumbers", &T::_wholeNumbers)
        .Field("direction", &T::_direction)
        .Field("fillRect", &T::_fillRect)
        .Field("handleRect", &T::_handleRect)
        .Field("onValueChanged", &T::onValueChanged);
}

}  // namespace Engine::UI
