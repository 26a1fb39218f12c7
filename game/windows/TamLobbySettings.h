// The pupil's settings on this device: music and effect volumes, reduced motion and the
// left-handed layout, kept in a small "key=value" file in the game's data folder (beside the
// server link's outbox) and applied to the sound manager, the motion setting and the in-level
// window.
#pragma once

#include <string>

namespace Kvo::Tamarisk {

struct TamLobbySettings {
    float musicVolume = 1.0f;
    float effectVolume = 1.0f;
    bool reducedMotion = false;
    bool leftHanded = false;

    // <the game's data folder>/lobby-settings.txt
    static std::string DefaultPath();
    // The defaults for a missing file; a value that does not read keeps its default, and
    // volumes are clamped to 0..1.
    static TamLobbySettings Load(const std::string& path);
    // False, with a log line, when the file cannot be written.
    bool Save(const std::string& path) const;
    // Volumes to the sound manager, reduced motion to the head-up displays' motion, the
    // layout to the in-level window.
    void Apply() const;

    bool operator==(const TamLobbySettings&) const = default;
};

}  // namespace Kvo::Tamarisk
