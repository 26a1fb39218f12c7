// A wait that lets a routine go on at the next frame: it never asks to keep waiting, so
// awaited in a routine it lasts exactly one frame (it is a NextFrame).
#pragma once

#include "engine/core/Routine.h"

namespace Kvo::Tamarisk {

struct WaitForUpdate : Engine::NextFrame {
    bool keepWaiting() const { return false; }
};

}  // namespace Kvo::Tamarisk
