// What the main-game scene needs of a running level. The level itself (TamStageGameLevel)
// lives on the stage floor above the scene; the scene reaches it through this seam, so the
// level cycle can own levels without the flow floor including the stage floor.
#pragma once

namespace Engine {
class Node;
}

namespace Kvo::Tamarisk {

class ITamGameLevel {
public:
    virtual ~ITamGameLevel() = default;

    // The level's time limit in seconds.
    virtual float GameTime() const = 0;
    // Stops (true) or restarts (false) everything that moves on its own in the level: the
    // animation players below its screens, its props and, in a Patrol level, the patrol.
    virtual void SetFrozen(bool frozen) = 0;
    virtual Engine::Node* LevelNode() const = 0;
};

}  // namespace Kvo::Tamarisk
