// A splash screen's fader: fades its group in over `duration`, holds `showImageTIme`, fades
// out over `duration` and then loads the scene `nextSceneName`.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/reflect/ReflectFriend.h"
#include "engine/ui/CanvasGroup.h"

#include <string>

namespace Kvo::Tamarisk {

class FadeInOutManager : public Engine::Behaviour {
public:
    Engine::Ref<Engine::UI::CanvasGroup> canvasGroup;
    float duration = 1.0f;
    float showImageTIme = 1.0f;
    bool isCompleteFade = false;
    std::string nextSceneName;

protected:
    void Start() override;

private:
    Engine::Routine Splash();
    Engine::Routine FadeIn();
    Engine::Routine FadeOut();
    void SetOpacity(float alpha);
};

}  // namespace Kvo::Tamarisk
