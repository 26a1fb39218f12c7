// A slider: a value between two ends (whole numbers on request) set by clicking or dragging
// along it, shown by a fill and a handle whose anchors follow the value.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace Engine::UI {

class RectTransform;

enum class eSliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IBeginDragHandler, public IDragHandler {
public:
    UIEventOf<float> onValueChanged;

    // A slider keeps its size while held: the finger is following it.
    Slider() {
        pressedScale = 1;
        onValueChanged.SetOwner(this, "onValueChanged");
    }

    float Value() const { return _value; }
    // Clamped to the range (and rounded for whole numbers); tells onValueChanged on a change.
    void SetValue(float value, bool silently = false);
    float NormalizedValue() const;
    void SetNormalizedValue(float t);
    float MinValue() const { return _minValue; }
    float MaxValue() const { return _maxValue; }
    void SetRange(float min, float max);
    bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool on);
    void SetFillRect(RectTransform* fill);
    void SetHandleRect(RectTransform* handle);
    void SetDirection(eSliderDirection direction);

    void OnPointerDown(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

protected:
    void OnEnable() override;

private:
    TAMARISK_REFLECT_FRIEND(Slider);
    float Clean(float value) const;
    void SetFromPointer(Vector2 screen);
    void ShowValue();

    float _minValue = 0, _maxValue = 1, _value = 0;
    bool _wholeNumbers = false;
    eSliderDirection _direction = eSliderDirection::LeftToRight;
    Ref<RectTransform> _fillRect;
    Ref<RectTransform> _handleRect;
};

}  // namespace Engine::UI
