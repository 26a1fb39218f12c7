#include "game/server/LogInPanel.h"

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/core/RefReflection.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "game/server/NetworkManager.h"

#include <cwctype>

namespace Kvo::Tamarisk {

namespace {

bool IsSpace(char32_t c) { return c == U' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
                                  (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
                                  c == 0x205F || c == 0x3000; }

// Letters without case (general category Lo): Hangul syllables and jamo, CJK ideographs,
// kana and the other scripts' letters that have no case, as far as the game's users type.
bool IsOtherLetter(char32_t c) {
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3131 && c <= 0x318E) ||
           (c >= 0xA960 && c <= 0xA97F) || (c >= 0xD7B0 && c <= 0xD7FF) || (c >= 0x3041 && c <= 0x3096) ||
           (c >= 0x30A1 && c <= 0x30FA) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x05D0 && c <= 0x05EA) || (c >= 0x0620 && c <= 0x064A) || (c >= 0x0E01 && c <= 0x0E30);
}

bool IsLetter(char32_t c) {
    if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    if (IsOtherLetter(c)) return true;
    // Latin, Greek and Cyrillic letters with case.
    return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x3FF) ||
           (c >= 0x400 && c <= 0x4FF);
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

std::u32string Decode(const std::string& text) {
    std::u32string out;
    const std::u16string units = Engine::Utf8::ToUtf16(text);
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        out.push_back(c);
    }
    return out;
}

}  // namespace

LogInPanel* LogInPanel::FindActive() {
    Engine::World* world = Engine::World::Current();
    if (!world) return nullptr;
    for (auto* panel : world->FindObjectsOfType<LogInPanel>())
        if (panel->GetNode()->ActiveInHierarchy()) return panel;
    return nullptr;
}

std::string LogInPanel::IdText() const { return idInput ? idInput->GetText() : std::string(); }
std::string LogInPanel::PasswordText() const { return passwordInput ? passwordInput->GetText() : std::string(); }

void LogInPanel::Awake() {
    if (auto* b = loginButton.Get()) b->onClick.AddListener([] { NetworkManager::AndroidLogin(false); });
    if (auto* b = guestButton.Get()) b->onClick.AddListener([] { NetworkManager::AndroidLogin(true); });
    if (auto* b = viewPassword.Get()) {
        Engine::Ref<LogInPanel> self(this);
        b->onClick.AddListener([self] {
            if (self) self->ViewPassWord(self->isViewPW);
        });
    }
}

void LogInPanel::OnEnable() {
    if (auto* p = passwordInput.Get()) p->SetText("");
    if (auto* i = idInput.Get()) i->SetText("");
}

void LogInPanel::GameExit() { NetworkManager::QuitApplication(); }

void LogInPanel::ErrorPopup(const std::string& error) {
    if (auto* t = errorText.Get()) t->SetText(error);
    if (auto* o = errorObject.Get(); o && !o->ActiveSelf()) o->SetActive(true);
}

void LogInPanel::ViewPassWord(bool isView) {
    Engine::UI::InputField* field = passwordInput.Get();
    if (!field || field->GetText().empty()) return;
    field->contentType = isView ? Engine::UI::eContentType::Password : Engine::UI::eContentType::Standard;
    // Shown again at once in its new form.
    field->SetTextWithoutNotify(field->GetText());
    isViewPW = !isView;
}

bool LogInPanel::CheckString(bool number, bool space, bool specialCharacters, bool koreaLanguage,
                             const std::string& text, int min, int max) {
    const std::u32string chars = Decode(text);
    const auto length = static_cast<int>(Engine::Utf8::ToUtf16(text).size());
    auto fail = [](const char* message) {
        Engine::Log::Info(message);
        return false;
    };
    if (length < min || length > max) return fail("해당 문자는 너무 작습니다.(큽니다)");
    if (!space)
        for (char32_t c : chars)
            if (IsSpace(c)) return fail("해당 문자는 공백을 포함하고 있습니다.");
    if (!specialCharacters && ContainsSpecialCharacter(chars)) return fail("특수문자는 사용할 수 없습니다.");
    if (!number)
        for (char32_t c : chars)
            if (IsDigit(c)) return fail("숫자는 사용할 수 없습니다.");
    if (!koreaLanguage)
        for (char32_t c : chars)
            if (IsOtherLetter(c)) return fail("한국어는 사용할 수 없습니다.");
    return true;
}

bool LogInPanel::ContainsSpecialCharacter(const std::u32string& input) {
    for (char32_t c : input)
        if (!IsLetter(c) && !IsDigit(c) && !IsSpace(c)) return true;
    return false;
}

TAMARISK_REFLECT_CLASS(LogInPanel, "Kvo.Tamarisk.LogInPanel") {
    using T = LogInPanel;
    type.Base<Engine::Behaviour>()
        .Field("idInput", &T::idInput)
        .Field("passwordInput", &T::passwordInput)
        .Field("errorText", &T::errorText)
        .Field("errorObject", &T::errorObject)
        .Field("loginButton", &T::loginButton)
        .Field("guestButton", &T::guestButton)
        .Field("viewPassword", &T::viewPassword)
        .Field("isViewPW", &T::isViewPW)
        .Method("GameExit", &T::GameExit)
        .Method("ErrorPopup", &T::ErrorPopup, {"error"})
        .Method("ViewPassWord", &T::ViewPassWord, {"isView"});
}

}  // namespace Kvo::Tamarisk
