#include "game/server/PopupManager.h"

#include "engine/base/Log.h"
#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"

namespace Kvo::Tamarisk {

void PopupManager::Awake() {
    SingletonDonDestoryComponent::Awake();
    if (!IsTheInstance()) return;
    if (Engine::Node* box = popupBox.Get()) box->SetActive(false);
}

bool PopupManager::IsOpen() const {
    const Engine::Node* box = popupBox.Get();
    return box && box->ActiveSelf();
}

void PopupManager::PopupOpen(bool isCancel, const std::string& msg, Callback confirmAction, Callback cancelAction) {
    if (IsOpen()) return;
    Engine::Node* box = popupBox.Get();
    if (!box) {
        Engine::Log::Warning("[PopupManager] 팝업 상자가 없어 메시지를 보여 줄 수 없습니다: " + msg);
        return;
    }
    if (Engine::Node* cancelNode = cancelButton.Get()) cancelNode->SetActive(isCancel);
    if (Engine::UI::Text* text = message.Get()) text->SetText(msg);
    if (confirmAction) confirm = std::move(confirmAction);
    if (cancelAction) cancel = std::move(cancelAction);
    box->SetActive(true);
}

void PopupManager::ConfirmButton() {
    if (confirm) confirm();
}

void PopupManager::CancelButton() {
    if (cancel) cancel();
}

void PopupManager::ClosePopup() {
    if (Engine::Node* box = popupBox.Get()) box->SetActive(false);
    confirm = nullptr;
    cancel = nullptr;
}

TAMARISK_REFLECT_CLASS(PopupManager, "Kvo.Tamarisk.PopupManager") {
    using T = PopupManager;
    type.Base<Engine::Behaviour>()
        .Field("popupBox", &T::popupBox)
        .Field("cancelButton", &T::cancelButton)
        .Field("message", &T::message)
        .Method("ConfirmButton", &T::ConfirmButton)
        .Method("CancelButton", &T::CancelButton)
        .Method("ClosePopup", &T::ClosePopup);
}

}  // namespace Kvo::Tamarisk
