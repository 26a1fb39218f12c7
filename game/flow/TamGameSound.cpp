#include "game/flow/TamGameSound.h"

#include "engine/reflect/Reflect.h"
#include "framework/base/KFormat.h"
#include "framework/presentation/KSoundManager.h"

namespace Kvo::Tamarisk {

namespace {
void Music(const std::string& name) {
    if (KSoundManager* sound = KSoundManager::Instance()) sound->PlayBGM(name, true, false);
}
void Effect(const char* name, float volumeScale = 1.0f) {
    if (KSoundManager* sound = KSoundManager::Instance()) sound->PlayEffectSync(name, volumeScale, 0);
}
}  // namespace

void TamGameSound::PlayBGM_Lobby() { Music("Lobby"); }
std::string TamGameSound::StageMusicName(std::int32_t stage) { return Format("Stage{0:00}", stage); }
void TamGameSound::PlayBGM_Stage(std::int32_t stage) { Music(StageMusicName(stage)); }
void TamGameSound::PlayEffect_ButtonClick() { Effect("ButtonClick"); }
void TamGameSound::PlayEffect_HintButtonClick() { Effect("HintButtonClick"); }
void TamGameSound::PlayEffect_FindItem() { Effect("FindItem"); }
void TamGameSound::PlayEffect_WrongItem() { Effect("WrongItem", 0.5f); }
void TamGameSound::PlayEffect_PopupResult() { Effect("PopupResult"); }
void TamGameSound::PlayEffect_PopupRetry() { Effect("PopupRetry"); }
void TamGameSound::PlayEffect_PopupDesc() { Effect("PopupDesc"); }
void TamGameSound::PlayEffect_PopupInGameTopUIButton() { Effect("PopupInGameTopUIButton"); }
void TamGameSound::PlayEffect_Star(std::int32_t star) {
    static constexpr const char* kStars[] = {"Star1", "Star2", "Star3"};
    if (star >= 1 && star <= 3) Effect(kStars[star - 1]);
}

TAMARISK_REFLECT_CLASS(TamGameSound, "Kvo.Tamarisk.TamGameSound") {
    using T = TamGameSound;
    type.Method("PlayBGM_Lobby", &T::PlayBGM_Lobby)
        .Method("PlayBGM_Stage", &T::PlayBGM_Stage, {"stage"})
        .Method("PlayEffect_ButtonClick", &T::PlayEffect_ButtonClick)
        .Method("PlayEffect_HintButtonClick", &T::PlayEffect_HintButtonClick)
        .Method("PlayEffect_FindItem", &T::PlayEffect_FindItem)
        .Method("PlayEffect_WrongItem", &T::PlayEffect_WrongItem)
        .Method("PlayEffect_PopupResult", &T::PlayEffect_PopupResult)
        .Method("PlayEffect_PopupRetry", &T::PlayEffect_PopupRetry)
        .Method("PlayEffect_PopupDesc", &T::PlayEffect_PopupDesc)
        .Method("PlayEffect_PopupInGameTopUIButton", &T::PlayEffect_PopupInGameTopUIButton);
}

}  // namespace Kvo::Tamarisk
