// Settings a subtree of the interface inherits: its alpha multiplies down the tree, and a
// group that is not interactable or does not block raycasts makes its whole subtree so
// (a fading popup, a locked panel).
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFriend.h"

namespace Engine::UI {

class CanvasGroup : public Behaviour {
public:
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on);
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool on);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    TAMARISK_REFLECT_FRIEND(CanvasGroup);
    void Changed();
    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
};

}  // namespace Engine::UI
