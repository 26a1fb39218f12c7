#include "framework/presentation/KWindow_MessageBox.h"

#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "framework/presentation/KSoundManager.h"

namespace Kvo {

void KWindow_MessageBox::SetType(eMessageBoxType type) {
    _type = type;
    auto show = [](const Engine::Ref<Engine::Node>& node, bool on) {
        if (node) node->SetActive(on);
    };
    show(_button_yes, type == eMessageBoxType::YESNO);
    show(_button_no, type == eMessageBoxType::YESNO);
    show(_button_ok, type == eMessageBoxType::OK);
}

void KWindow_MessageBox::SetMessage(const std::string& text) {
    if (_message) _message->SetText(text);
}

std::string KWindow_MessageBox::Message() const { return _message ? _message->GetText() : std::string(); }

void KWindow_MessageBox::Open(eMessageBoxType mbtype, std::string text, KWindowManager::AnswerCallback fun_res) {
    if (KWindowManager* manager = KWindowManager::Instance())
        manager->ShowMessageBox(mbtype, std::move(text), std::move(fun_res));
}

void KWindow_MessageBox::OpenErrorMessage(std::string text, KWindowManager::AnswerCallback fun_res) {
    Open(eMessageBoxType::None, std::move(text), std::move(fun_res));
}

void KWindow_MessageBox::Answer(eMessageBoxButton button) {
    if (!_sound_button.empty())
        if (KSoundManager* sound = KSoundManager::Instance()) sound->PlayEffect(_sound_button, 1.0f, 0);
    if (KWindowManager* manager = KWindowManager::Instance()) manager->CloseMessageBox(button);
}

TAMARISK_REFLECT_ENUM(eMessageBoxType, "Kvo.eMessageBoxType", None, OK, YESNO);
TAMARISK_REFLECT_ENUM(eMessageBoxButton, "Kvo.eMessageBoxButton", OK, YES, NO);

TAMARISK_REFLECT_CLASS(KWindow_MessageBox, "Kvo.KWindow_MessageBox") {
    using T = KWindow_MessageBox;
    type.Base<KWindow_base>()
        .Field("_sound_button", &T::_sound_button)
        .Field("_type", &T::_type)
        .Field("_message", &T::_message)
        .Field("_button_yes", &T::_button_yes)
        .Field("_button_no", &T::_button_no)
        .Field("_button_ok", &T::_button_ok)
        .Method("OnClick_OK", &T::OnClick_OK)
        .Method("OnClick_Yes", &T::OnClick_Yes)
        .Method("OnClick_No", &T::OnClick_No);
}

}  // namespace Kvo
