// The framework's message box: a text and OK, Yes/No or no buttons; a press plays the
// button sound and closes it through the window manager, which calls the answer callbacks.
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "framework/presentation/KWindowManager.h"
#include "framework/presentation/KWindow_base.h"
#include "framework/presentation/eMessageBoxButton.h"
#include "framework/presentation/eMessageBoxType.h"

#include <functional>
#include <string>

namespace Kvo {

class KWindow_MessageBox : public KWindow_base {
public:
    // Played on a button press; empty plays nothing.
    std::string _sound_button = "Sfx_Button_Touch";
    eMessageBoxType _type = eMessageBoxType::None;
    Engine::Ref<Engine::UI::Text> _message;
    Engine::Ref<Engine::Node> _button_yes;
    Engine::Ref<Engine::Node> _button_no;
    Engine::Ref<Engine::Node> _button_ok;

    // Yes and No show only for YESNO, OK only for OK.
    void SetType(eMessageBoxType type);
    void SetMessage(const std::string& text);
    std::string Message() const;

    using KWindow_base::Open;
    static void Open(eMessageBoxType mbtype, std::string text, KWindowManager::AnswerCallback fun_res = {});
    static void OpenErrorMessage(std::string text, KWindowManager::AnswerCallback fun_res = {});

    void OnClick_OK() { Answer(eMessageBoxButton::OK); }
    void OnClick_Yes() { Answer(eMessageBoxButton::YES); }
    void OnClick_No() { Answer(eMessageBoxButton::NO); }

private:
    void Answer(eMessageBoxButton button);
};

}  // namespace Kvo
