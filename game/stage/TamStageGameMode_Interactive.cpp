#include "game/stage/TamStageGameMode_Interactive.h"

#include "engine/core/Node.h"
#include "engine/reflect/Reflect.h"
#include "engine/resources/Prefab.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "framework/base/KLogger.h"
#include "framework/data/assets/KAssetManager.h"
#include "game/flow/ITamMainGameWindow.h"
#include "game/flow/TamGameSound.h"
#include "game/stage/TamStageGameLevel.h"
#include "game/stage/TamStageGameScreen.h"
#include "game/stage/TamStageInteractive.h"
#include "game/stage/TamStageObject.h"

namespace Kvo::Tamarisk {

Engine::Node* TamStageGameMode_Interactive::IconContainer() {
    const ITamMainGameWindow* window = ITamMainGameWindow::Instance();
    Engine::Node* popup = window ? window->PropsPopupRoot() : nullptr;
    if (!popup || popup->ChildCount() == 0 || popup->GetChild(0)->ChildCount() == 0) return nullptr;
    return popup->GetChild(0)->GetChild(0);
}

void TamStageGameMode_Interactive::OnEnable() {
    TamStageGameMode::OnEnable();
    TamStageGameScreen* screen = StageGameScreen();
    if (!screen) return;
    Engine::Node* props = screen->GetNode()->FindChild(PropsNodeName);
    if (!props) {
        KLogger::WriteError("[TamStageGameMode_Interactive] {0}: no node \"InteractiveObjects\" below '{1}'; the props popup stays empty",
                            StageGameLevel() ? StageGameLevel()->GetNode()->Name() : std::string("?"), screen->GetNode()->Path());
        return;
    }
    Engine::Node* container = IconContainer();
    auto icon = KAssetManager::Load<Engine::Prefab>(eAssetType::EngineResources, IconTemplate, true);
    if (!container || !icon) return;
    for (std::size_t i = 0; i < props->ChildCount(); ++i) {
        const std::string& name = props->GetChild(i)->Name();
        Engine::Node* copy = Engine::Instantiate(*icon, container);
        if (!copy) continue;
        copy->SetName(name);
        auto sprite = KAssetManager::Load<Engine::UI::Sprite>(eAssetType::EngineResources, "01. Gui/02. Icons/" + name, true);
        if (!sprite) KLogger::WriteError("[TamStageGameMode_Interactive] no icon '01. Gui/02. Icons/{0}' for the prop '{0}'", name);
        if (auto* image = copy->GetComponentInChildren<Engine::UI::Image>(true); image && sprite) image->SetSprite(std::move(sprite));
    }
}

void TamStageGameMode_Interactive::OnDisable() {
    if (Engine::Node* container = IconContainer())
        for (std::size_t i = container->ChildCount(); i-- > 0;) {
            Engine::Node* icon = container->GetChild(i);
            icon->SetActive(false);
            icon->SetParent(nullptr, true);
            Engine::Object::Destroy(icon);
        }
    TamStageGameMode::OnDisable();
}

bool TamStageGameMode_Interactive::OnObjectSelected(TamStageObject* selectedObject, std::int32_t /*screenIndex*/) {
    if (!selectedObject) return false;
    if (TamStageInteractive* prop = selectedObject->InteractiveObject()) {
        if (prop->Setting.AniState != eAnimationState::Open) return false;
        selectedObject->OnUserFound();
        prop->SetTimeState(CloseAfterFindSeconds, "Close");
    } else {
        selectedObject->OnUserFound();
    }
    if (TamStageGameScreen* screen = StageGameScreen()) screen->SetHeadUpDisplay(eHeadUpDisplayType::O, selectedObject, 1.0f);
    DoSometingAfterObjectFound(selectedObject);
    TamGameSound::PlayEffect_FindItem();
    return true;
}

TAMARISK_REFLECT_CLASS(TamStageGameMode_Interactive::NNormalModeSetting,
                       "Kvo.Tamarisk.TamStageGameMode_Interactive+NNormalModeSetting") {}

TAMARISK_REFLECT_CLASS(TamStageGameMode_Interactive, "Kvo.Tamarisk.TamStageGameMode_Interactive") {
    type.Base<TamStageGameMode>().Field("NormalModeSetting", &TamStageGameMode_Interactive::NormalModeSetting);
}

}  // namespace Kvo::Tamarisk
