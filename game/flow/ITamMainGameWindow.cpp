#include "game/flow/ITamMainGameWindow.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Kvo::Tamarisk {

namespace {
Engine::Ref<Engine::Component> s_window;
}

ITamMainGameWindow* ITamMainGameWindow::Instance() { return dynamic_cast<ITamMainGameWindow*>(s_window.Get()); }

void ITamMainGameWindow::SetInstance(Engine::Component* window) { s_window = window; }

}  // namespace Kvo::Tamarisk
