// Base of the game's own scene components (camera controller, level, screens, stage
// objects, props, modes): shortcuts to the root, the two scenes and the in-level window,
// each looked up on every access, and a delayed call that belongs to the component.
#pragma once

#include "framework/core/KObject.h"

namespace Kvo::Tamarisk {

class ITamMainGameWindow;
class TamRoot;
class TamScene_Lobby;
class TamScene_MainGame;

class TamBaseObject : public KObject {
public:
    TamRoot* Root() const;
    TamScene_Lobby* Scene_Lobby() const;
    TamScene_MainGame* Scene_MainGame() const;
    // The window set in the main-game scene's Setting, active or not.
    ITamMainGameWindow* Window_MainGame() const;

    // KObject::DelayRun: waits `delay` seconds of game time (at least one frame), then calls
    // back once; deactivating or destroying the component drops the call.
};

}  // namespace Kvo::Tamarisk
