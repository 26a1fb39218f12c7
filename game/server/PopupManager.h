// The one shared message box: a message, a confirm button and an optional cancel button,
// used for the school service's errors and the closing-time notice. It lives for the whole
// run; a request to open it while it shows is dropped, so the first message stays.
#pragma once

#include "engine/core/Ref.h"
#include "engine/reflect/ReflectFriend.h"
#include "engine/ui/Text.h"
#include "game/server/SingletonDonDestoryComponent.h"

#include <functional>
#include <string>

namespace Kvo::Tamarisk {

class PopupManager : public SingletonDonDestoryComponent<PopupManager> {
public:
    using Callback = std::function<void()>;

    Engine::Ref<Engine::Node> popupBox;
    Engine::Ref<Engine::Node> cancelButton;
    Engine::Ref<Engine::UI::Text> message;

    bool IsOpen() const;
    void PopupOpen(bool isCancel, const std::string& msg, Callback confirmAction = {}, Callback cancelAction = {});
    // Bound to the box's buttons; neither closes the box.
    void ConfirmButton();
    void CancelButton();
    // Hides the box and forgets both actions.
    void ClosePopup();

protected:
    void Awake() override;

private:
    Callback confirm;
    Callback cancel;
    TAMARISK_REFLECT_FRIEND(PopupManager);
};

}  // namespace Kvo::Tamarisk
