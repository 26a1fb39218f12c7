// The game's music and cues in one place: game code asks for a cue by operation, never by
// sound name. Every cue goes through the framework's sound manager; with none, nothing plays.
#pragma once

#include <cstdint>
#include <string>

namespace Kvo::Tamarisk {

class TamGameSound {
public:
    TamGameSound() = delete;

    static void PlayBGM_Lobby();
    // "Stage03" for stage 3.
    static void PlayBGM_Stage(std::int32_t stage);
    static std::string StageMusicName(std::int32_t stage);

    static void PlayEffect_ButtonClick();
    static void PlayEffect_HintButtonClick();
    static void PlayEffect_FindItem();
    static void PlayEffect_WrongItem();
    static void PlayEffect_PopupResult();
    static void PlayEffect_PopupRetry();
    static void PlayEffect_PopupDesc();
    static void PlayEffect_PopupInGameTopUIButton();
    // The result popup's stars, one cue each, rising: 1 to 3.
    static void PlayEffect_Star(std::int32_t star);
};

}  // namespace Kvo::Tamarisk
