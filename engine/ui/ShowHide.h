// Shows and hides another part of an interface from a button's bound call (a "more" button
// that opens a second panel, a close button that hides it), with no code of its own.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ReflectFriend.h"

namespace Engine {
class Node;
}  // namespace Engine

namespace Engine::UI {

class ShowHide : public Behaviour {
public:
    Ref<Node> target;

    void Show();
    void Hide();
    void Flip();
};

}  // namespace Engine::UI
