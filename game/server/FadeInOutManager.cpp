#include "game/server/FadeInOutManager.h"

#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/RefReflection.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/resources/Prefab.h"

namespace Kvo::Tamarisk {

void FadeInOutManager::Start() { StartRoutine(Splash()); }

void FadeInOutManager::SetOpacity(float alpha) {
    if (auto* group = canvasGroup.Get()) group->SetAlpha(alpha);
}

Engine::Routine FadeInOutManager::Splash() {
    StartRoutine(FadeIn());
    co_await Engine::WaitUntil{[this] { return isCompleteFade; }};
    co_await Engine::WaitForSeconds{showImageTIme};
    StartRoutine(FadeOut());
}

Engine::Routine FadeInOutManager::FadeIn() {
    float t = 0;
    SetOpacity(0);
    for (;;) {
        co_await Engine::NextFrame{};
        t += Engine::Time::DeltaTime();
        if (t >= duration) break;
        SetOpacity(t / duration);
    }
    SetOpacity(1);
    isCompleteFade = true;
}

Engine::Routine FadeInOutManager::FadeOut() {
    float t = 0;
    SetOpacity(1);
    for (;;) {
        co_await Engine::NextFrame{};
        t += Engine::Time::DeltaTime();
        if (t >= duration) break;
        SetOpacity(1 - t / duration);
    }
    SetOpacity(0);
    // Not from inside this routine: the new scene replaces this component, and the routine
    // with it. The dispatcher runs the load at the start of the next frame, outside the world.
    if (auto* dispatcher = Engine::MainThreadDispatcher::Current())
        dispatcher->Post([next = nextSceneName] { Engine::LoadScene(next); });
}

TAMARISK_REFLECT_CLASS(FadeInOutManager, "Kvo.Tamarisk.FadeInOutManager") {
    using T = FadeInOutManager;
    type.Base<Engine::Behaviour>()
        .Field("canvasGroup", &T::canvasGroup)
        .Field("duration", &T::duration)
        .Field("showImageTIme", &T::showImageTIme)
        .Field("isCompleteFade", &T::isCompleteFade)
        .Field("nextSceneName", &T::nextSceneName);
}

}  // namespace Kvo::Tamarisk
