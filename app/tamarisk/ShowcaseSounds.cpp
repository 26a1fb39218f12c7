#include "ShowcaseSounds.h"

#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "framework/presentation/KSoundManager.h"

#include <algorithm>

namespace Tamarisk::App {

void ShowcaseSounds::Start() {
    if (Kvo::KSoundManager* sound = Kvo::KSoundManager::Instance(); sound && !Music.empty()) sound->PlayBGM(Music);
    CueNewControls();
}

// The keyboard builds its keys when first shown, so new controls are looked for each frame;
// a few dozen controls make that cheap.
void ShowcaseSounds::Update() { CueNewControls(); }

void ShowcaseSounds::Click() {
    if (Kvo::KSoundManager* sound = Kvo::KSoundManager::Instance(); sound && !ClickCue.empty()) sound->PlayEffect(ClickCue);
}

void ShowcaseSounds::CueNewControls() {
    std::erase_if(_cued, [](const Engine::Ref<Engine::Component>& c) { return !c; });
    auto known = [this](const Engine::Component* c) {
        return std::any_of(_cued.begin(), _cued.end(), [c](const auto& r) { return r.Get() == c; });
    };
    const Engine::Ref<ShowcaseSounds> self(this);
    auto click = [self] {
        if (ShowcaseSounds* sounds = self.Get()) sounds->Click();
    };
    for (const auto& root : Roots) {
        Engine::Node* node = root.Get();
        if (!node) continue;
        for (Engine::UI::Button* button : node->GetComponentsInChildren<Engine::UI::Button>(true))
            if (!known(button)) {
                button->onClick.AddListener(click);
                _cued.emplace_back(button);
            }
        for (Engine::UI::Toggle* toggle : node->GetComponentsInChildren<Engine::UI::Toggle>(true))
            if (!known(toggle)) {
                toggle->onValueChanged.AddListener([click](bool) { click(); });
                _cued.emplace_back(toggle);
            }
    }
}

TAMARISK_REFLECT_CLASS(ShowcaseSounds, "Tamarisk.App.ShowcaseSounds") {
    using T = ShowcaseSounds;
    type.Base<Engine::Behaviour>().Field("Music", &T::Music).Field("ClickCue", &T::ClickCue).Field("Roots", &T::Roots);
}

}  // namespace Tamarisk::App
