// A button: a click (press and release over it, with no drag taken elsewhere) on an
// interactable button calls its onClick listeners and bound calls.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace Engine::UI {

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent onClick;

    Button() { onClick.SetOwner(this, "onClick"); }

    void OnPointerClick(PointerEventData& data) override;
    // As if clicked (keyboard, tests); nothing happens when not interactable.
    void Press();
};

}  // namespace Engine::UI
