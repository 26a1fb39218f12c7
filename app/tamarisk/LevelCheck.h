// The level check behind `tamarisk check-levels`: loads every level template through the
// game's own level cycle (the game's scene, TamScene_MainGame::OpenLevel) and reports, naming
// the level and the node, what would stop a pupil: a target without an item row, an icon or
// second picture that does not exist, a target no tap can reach from any camera pose the
// controller allows, a target less than half visible from its best pose, a tap area under
// the art direction's 160 px at 1920x1080, a Match name borne by three, a DualScreen
// difference whose place the left view does not show, an Interactive prop without its icon,
// a Patrol object without a bubble picture, and (with --frames) a level over its frame
// budget. A level that does not load is one fault, and the check goes on to the next.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Engine {
class Engine;
}

namespace Tamarisk::App {

struct LevelRules {
    // The smaller side of a target's tap area at 1920x1080, in pixels.
    float minTapArea = 160;
    // The share of a target's own picture that must show from its best pose.
    float minVisibleShare = 0.5f;
    // Milliseconds a frame may take at 1280x800 (60 frames a second).
    float frameBudgetMs = 1000.0f / 60.0f;
};

class LevelCheck {
public:
    LevelCheck(Engine::Engine& engine, LevelRules rules = {});

    // "02. Levels/GameLevelSS-LL" paths of every level under the content root, in order.
    static std::vector<std::pair<int, int>> Levels(const std::filesystem::path& contentRoot);

    // One line per fault of the level; `frames` also times the level's rendering.
    std::vector<std::string> Check(int stage, int level, bool frames);

    // The share of each target shown from the start view, by node path (for the level's notes).
    const std::vector<std::pair<std::string, float>>& StartVisibility() const { return _startVisibility; }
    float LastFrameMs() const { return _frameMs; }

private:
    Engine::Engine& _engine;
    LevelRules _rules;
    std::vector<std::pair<std::string, float>> _startVisibility;
    float _frameMs = 0.0f;
};

// `tamarisk check-levels [ROOT] [S-L...] [--frames] [--msaa N]`; exit status 1 when a level has a fault.
int RunLevelCheck(const std::vector<std::string>& args, const std::filesystem::path& defaultRoot);

}  // namespace Tamarisk::App
