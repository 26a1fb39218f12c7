// The hover label of a control: its child "NameKR" (the thing's Korean name) shows while the
// pointer is over the control and hides when it leaves.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ReflectFriend.h"
#include "engine/ui/PointerEvents.h"

namespace Kvo::Tamarisk {

class TamWindow_OnPointer : public Engine::Behaviour,
                            public Engine::UI::IPointerEnterHandler,
                            public Engine::UI::IPointerExitHandler {
public:
    Engine::Node* ChildSpeechUI() const { return _childSpeechUI.Get(); }
    void OnPointerEnter(Engine::UI::PointerEventData& eventData) override;
    void OnPointerExit(Engine::UI::PointerEventData& eventData) override;

protected:
    void Awake() override;

private:
    Engine::Ref<Engine::Node> _childSpeechUI;
    TAMARISK_REFLECT_FRIEND(TamWindow_OnPointer);
};

}  // namespace Kvo::Tamarisk
