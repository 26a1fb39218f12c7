// The interface check behind `tamarisk check-ui`: lays a window or scene prefab out headless
// at a screen size, shows each popup the prefab hides in turn (as a game shows them, one at a
// time), and reports what a pupil could not use or read: a control smaller than the touch
// minimum, two controls too close together, a control along the bottom edge, text too faint
// against what is drawn under it, and text cut off by its box. The numbers are the art
// direction's (sections 2 and 3), in px of the 1920x1080 reference, scaled by
// min(W/1920, H/1080).
#pragma once

#include "engine/math/Math.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Tamarisk::App {

struct InterfaceRules {
    // The smaller side of a control's tap area, and the gap between two controls.
    float minTarget = 160;
    float minGap = 24;
    // No control may reach into this share of the screen's height at the bottom.
    float bottomShare = 0.1f;
    // WCAG contrast minimums; text of largeText px or more is large.
    float minContrast = 4.5f;
    float minLargeContrast = 3.0f;
    float largeText = 75;
};

class InterfaceCheck {
public:
    // `contentRoot` is the folder resource paths start from (content/Resources).
    explicit InterfaceCheck(std::filesystem::path contentRoot, InterfaceRules rules = {});

    // The screen sizes every prefab is laid out at: a 16:9 and a 16:10 screen and a tall phone.
    static const std::vector<Engine::Vector2Int>& ScreenSizes();

    // Resource paths (no extension) of every prefab under the root that holds an interface:
    // a canvas or an interface element, itself or through the prefabs it nests.
    std::vector<std::string> InterfacePrefabs() const;

    // One line per fault of the prefab at that screen size, each naming the prefab, the size,
    // the popups shown and the node path. A prefab that cannot be loaded is one fault.
    std::vector<std::string> Check(const std::string& prefab, Engine::Vector2Int screen);

    // When set, the picture of every state checked is written there as a PNG.
    std::filesystem::path picturesFolder;
    // How many states (popups shown) the last Check looked at.
    int StatesChecked() const { return _states; }

private:
    bool HoldsInterface(const std::string& prefab, int depth) const;
    std::vector<std::string> CheckStates(const std::string& prefab, Engine::Vector2Int screen);

    std::filesystem::path _root;
    InterfaceRules _rules;
    int _states = 0;
};

// `tamarisk check-ui [ROOT] [PREFAB...] [--pictures DIR]`: every interface prefab under ROOT
// (content/Resources by default), or the ones named, at each screen size; prints one line per
// fault and returns 1 when there is any, 0 when all pass, 2 on a bad argument.
int RunInterfaceCheck(const std::vector<std::string>& args, const std::filesystem::path& defaultRoot);

}  // namespace Tamarisk::App
