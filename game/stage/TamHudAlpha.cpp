#include "game/stage/TamHudAlpha.h"

#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/CanvasGroup.h"
#include "game/flow/TamScene_MainGame.h"

namespace Kvo::Tamarisk {

void TamHudAlpha::Start() {
    // The group is always the node's own, added when the node has none.
    auto* group = GetNode()->GetComponent<Engine::UI::CanvasGroup>();
    if (!group) group = GetNode()->AddComponent<Engine::UI::CanvasGroup>();
    canvasGroup = group;
}

void TamHudAlpha::OnDisable() {
    if (TamScene_MainGame* scene = TamScene_MainGame::Instance()) scene->PauseLevel();
}

void TamHudAlpha::DampingAlpha(float delyTime) {
    Timer += Engine::Time::DeltaTime();
    Engine::UI::CanvasGroup* group = canvasGroup.Get();
    if (group && Timer >= delyTime && group->Alpha() < 1.0f) group->SetAlpha(group->Alpha() + Engine::Time::DeltaTime());
}

TAMARISK_REFLECT_CLASS(TamHudAlpha, "Kvo.Tamarisk.TamHudAlpha") {
    using T = TamHudAlpha;
    type.Base<Engine::Behaviour>()
        .Field("canvasGroup", &T::canvasGroup)
        .Field("Timer", &T::Timer)
        .Method("DampingAlpha", &T::DampingAlpha, {"delyTime"});
}

}  // namespace Kvo::Tamarisk
