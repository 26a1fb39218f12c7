// The lobby's sign-in panel: id and password fields, a login button, a guest button and a
// show-password button. Its buttons start the sign-in of NetworkManager; the service's
// refusal is shown on the panel.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ReflectFriend.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <string>

namespace Kvo::Tamarisk {

class LogInPanel : public Engine::Behaviour {
public:
    Engine::Ref<Engine::UI::InputField> idInput;
    Engine::Ref<Engine::UI::InputField> passwordInput;
    Engine::Ref<Engine::UI::Text> errorText;
    Engine::Ref<Engine::Node> errorObject;
    Engine::Ref<Engine::UI::Button> loginButton;
    Engine::Ref<Engine::UI::Button> guestButton;
    Engine::Ref<Engine::UI::Button> viewPassword;
    bool isViewPW = false;

    // The active panel in the scene, or none.
    static LogInPanel* FindActive();

    std::string IdText() const;
    std::string PasswordText() const;

    void GameExit();
    void ErrorPopup(const std::string& error);
    // Shows (isView false) or masks (true) the password; nothing while it is empty.
    void ViewPassWord(bool isView);
    // A check for typed ids and passwords: each flag allows a kind of character; the first
    // failed check is written to the log and gives false.
    bool CheckString(bool number, bool space, bool specialCharacters, bool koreaLanguage, const std::string& text,
                     int min, int max);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    static bool ContainsSpecialCharacter(const std::u32string& input);
};

}  // namespace Kvo::Tamarisk
