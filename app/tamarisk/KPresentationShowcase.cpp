#include "KPresentationShowcase.h"

#include "engine/core/RefReflection.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "framework/base/KFormat.h"
#include "framework/core/KEventHandler.h"
#include "framework/core/KEvents.h"
#include "framework/data/assets/KAssetManager.h"
#include "framework/presentation/KHeadUpDisplayManager.h"
#include "framework/presentation/KInputSystem.h"
#include "framework/presentation/KSoundManager.h"
#include "framework/presentation/KWindowManager.h"
#include "framework/presentation/KWindow_Loading.h"
#include "framework/util/KUtilInterface.h"

namespace Kvo {

void KPresentationShowcase::Awake() {
    // The framework's set-up as the game root makes it, for a scene that runs without one.
    if (KWindow_base::GuiPath().empty()) KWindow_base::SetGuiPath("01. Gui/Prefabs/");
    if (KAssetManager::DefaultAssetType() == eAssetType::AddressableAsset)
        KAssetManager::SetDefaultAssetType(eAssetType::EngineResources);
    // The framework's interface sounds live here, not under the default ".".
    KSoundManager::EffectBasePath = "Sound/Etc";
}

void KPresentationShowcase::Start() {
    const Engine::Ref<KPresentationShowcase> self(this);
    _onTap = KEventDelegate::Make([self] {
        KPresentationShowcase* showcase = self.Get();
        if (!showcase || !showcase->TapText || KUtil::IsPointerOverUI()) return;
        const Engine::Vector3 p = KInputSystem::MousePosition();
        showcase->TapText->SetText(Format("톡! ({0:0}, {1:0})", p.x, p.y));
    });
    KEventHandler::RegisterEvent(KEvents::OnTouchClick, _onTap);
    StartRoutine(MakeMarkers());
}

void KPresentationShowcase::OnDestroy() {
    if (_onTap) KEventHandler::UnregisterEvent(KEvents::OnTouchClick, _onTap);
}

Engine::Routine KPresentationShowcase::MakeMarkers() {
    KHeadUpDisplayManager* huds = KHeadUpDisplayManager::Instance();
    Engine::World* world = Engine::World::Current();
    if (!huds || !world) co_return;
    for (const auto& [name, templ] : {std::pair{FoundTarget, "Hud_O"}, std::pair{WrongTarget, "Hud_X"}}) {
        Engine::Node* target = world->Find(name);
        if (!target) {
            Engine::Log::Warning("[KPresentationShowcase] no scene node named '" + name + "' to put a marker on");
            continue;
        }
        co_await huds->MakeHud(eHudType::Overlay2D, templ, target);
    }
}

void KPresentationShowcase::OnClickOpenLoading() { StartRoutine(FillLoading()); }

Engine::Routine KPresentationShowcase::FillLoading() {
    KWindowManager* windows = KWindowManager::Instance();
    if (!windows) co_return;
    KWindow_Loading* loading = co_await windows->OpenWindowAsync<KWindow_Loading>();
    if (!loading) co_return;
    const Engine::Ref<KWindow_Loading> held(loading);
    for (float t = 0; t < LoadingSeconds && held; t += Engine::Time::DeltaTime()) {
        held->SetProgress(t / LoadingSeconds);
        co_await Engine::NextFrame{};
    }
    if (!held) co_return;
    held->SetProgress(1.0f);
    co_await Engine::WaitForSeconds{0.3f};
    if (held) held->Close();
}

void KPresentationShowcase::OnClickAsk() {
    KWindowManager* windows = KWindowManager::Instance();
    if (!windows) return;
    const Engine::Ref<KPresentationShowcase> self(this);
    windows->ShowMessageBox(eMessageBoxType::YESNO, "공룡 알을 찾으러 가 볼까요?", [self](eMessageBoxButton answer) {
        if (KPresentationShowcase* showcase = self.Get(); showcase && showcase->AnswerText)
            showcase->AnswerText->SetText(answer == eMessageBoxButton::YES ? "대답: 예" : "대답: 아니요");
    });
}

void KPresentationShowcase::OnClickFade() {
    KWindowManager* windows = KWindowManager::Instance();
    if (!windows) return;
    const Engine::Ref<KPresentationShowcase> self(this);
    windows->FadeOutIn(1.0f, [self] {
        if (KPresentationShowcase* showcase = self.Get(); showcase && showcase->AnswerText)
            showcase->AnswerText->SetText("화면이 바뀌었어요");
    });
}

TAMARISK_REFLECT_CLASS(KPresentationShowcase, "Kvo.KPresentationShowcase") {
    using T = KPresentationShowcase;
    type.Base<Engine::Behaviour>()
        .Field("FoundTarget", &T::FoundTarget)
        .Field("WrongTarget", &T::WrongTarget)
        .Field("AnswerText", &T::AnswerText)
        .Field("TapText", &T::TapText)
        .Field("LoadingSeconds", &T::LoadingSeconds)
        .Method("OnClickOpenLoading", &T::OnClickOpenLoading)
        .Method("OnClickAsk", &T::OnClickAsk)
        .Method("OnClickFade", &T::OnClickFade);
}

}  // namespace Kvo
