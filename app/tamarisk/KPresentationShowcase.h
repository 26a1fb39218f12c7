// The runnable example of windows and head-up displays: buttons that open the loading
// window and let it fill, ask a Yes/No question and show the answer, and fade the screen;
// O and X markers over two scene objects; the last tap on the scene reported through the
// input system.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "framework/core/KEventDelegate.h"

#include <string>

namespace Kvo {

class KPresentationShowcase : public Engine::Behaviour {
public:
    // Names of the scene nodes the O and X markers follow.
    std::string FoundTarget = "Apple";
    std::string WrongTarget = "Grapes";
    // Where the answer and the last tap are written.
    Engine::Ref<Engine::UI::Text> AnswerText;
    Engine::Ref<Engine::UI::Text> TapText;
    // Seconds the loading bar takes to fill.
    float LoadingSeconds = 2.0f;

    void OnClickOpenLoading();
    void OnClickAsk();
    void OnClickFade();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine FillLoading();
    Engine::Routine MakeMarkers();
    KEventDelegate _onTap;
};

}  // namespace Kvo
