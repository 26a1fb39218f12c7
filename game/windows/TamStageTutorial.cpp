#include "game/windows/TamStageTutorial.h"

#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/flow/TamGameSound.h"
#include "game/windows/TamWindow_StageTutorial.h"

namespace Kvo::Tamarisk {

void TamStageTutorial::Awake() { ActivePage(); }

std::int32_t TamStageTutorial::PageCount() const {
    const Engine::Node* pages = Setting.Contants.Get();
    return pages ? static_cast<std::int32_t>(pages->ChildCount()) : 0;
}

void TamStageTutorial::OnLeftPage() {
    if (Setting.Index <= 0) return;
    TamGameSound::PlayEffect_ButtonClick();
    --Setting.Index;
    ActivePage();
}

void TamStageTutorial::OnRightPage() {
    if (Setting.Index >= PageCount() - 1) return;
    TamGameSound::PlayEffect_ButtonClick();
    ++Setting.Index;
    ActivePage();
}

void TamStageTutorial::ActivePage() {
    if (Engine::Node* pages = Setting.Contants.Get())
        for (std::size_t i = 0; i < pages->ChildCount(); ++i)
            pages->GetChild(i)->SetActive(static_cast<std::int32_t>(i) == Setting.Index);
    Engine::Node* dots = Setting.Dots.Get();
    if (!dots || CashingResourcese.Sprites.size() < 2) return;
    for (std::size_t i = 0; i < dots->ChildCount(); ++i)
        if (auto* dot = dots->GetChild(i)->GetComponent<Engine::UI::Image>())
            dot->SetSprite(CashingResourcese.Sprites[static_cast<std::int32_t>(i) == Setting.Index ? 0 : 1]);
}

void TamStageTutorial::Close() {
    TamGameSound::PlayEffect_ButtonClick();
    Engine::Object::Destroy(GetNode());
    TamWindow_StageTutorial::DestroyStageTutorial();
}

TAMARISK_REFLECT_CLASS(TamStageTutorial::NSetting, "Kvo.Tamarisk.TamStageTutorial+NSetting") {
    using T = TamStageTutorial::NSetting;
    type.Field("Contants", &T::Contants).Field("Dots", &T::Dots).Field("Index", &T::Index);
}

TAMARISK_REFLECT_CLASS(TamStageTutorial::NCashingResourcese, "Kvo.Tamarisk.TamStageTutorial+NCashingResourcese") {
    type.Field("Sprites", &TamStageTutorial::NCashingResourcese::Sprites);
}

TAMARISK_REFLECT_CLASS(TamStageTutorial, "Kvo.Tamarisk.TamStageTutorial") {
    using T = TamStageTutorial;
    type.Base<Engine::Behaviour>()
        .Field("Setting", &T::Setting)
        .Field("CashingResourcese", &T::CashingResourcese)
        .Method("OnLeftPage", &T::OnLeftPage)
        .Method("OnRightPage", &T::OnRightPage)
        .Method("ActivePage", &T::ActivePage)
        .Method("Close", &T::Close);
}

}  // namespace Kvo::Tamarisk
