// SDL key codes to the engine's key codes.
#pragma once

#include "engine/input/Input.h"

#include <cstdint>

namespace Backends {

// KeyCode::None for keys the engine does not name.
Engine::KeyCode ToKeyCode(std::int32_t sdlKeycode);

}  // namespace Backends
