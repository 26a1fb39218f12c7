// A switch: a click flips isOn, shows or hides its check mark and tells onValueChanged.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace Engine::UI {

class Toggle : public Selectable, public IPointerClickHandler {
public:
    UIEventOf<bool> onValueChanged;

    Toggle() { onValueChanged.SetOwner(this, "onValueChanged"); }

    bool IsOn() const { return _isOn; }
    // Tells onValueChanged when the value changes (unless silently).
    void SetIsOn(bool on, bool silently = false);
    Graphic* CheckMark() const { return _graphic.Get(); }
    void SetCheckMark(Graphic* graphic);

    void OnPointerClick(PointerEventData& data) override;

protected:
    void OnEnable() override;

private:
    TAMARISK_REFLECT_FRIEND(Toggle);
    void ShowCheckMark();
    bool _isOn = false;
    Ref<Graphic> _graphic;
};

}  // namespace Engine::UI
