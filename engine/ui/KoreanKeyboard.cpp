#include "engine/ui/KoreanKeyboard.h"

#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

#include <cctype>
#include <cstring>

namespace Engine::UI {

void KoreanKeyboard::Awake() {
    if (!_composer) _composer = std::make_unique<HangulComposer>();
    if (_buildOnAwake) Build();
}

// Hidden or going away: the pending syllable stays in the field, without events (their
// listeners may be going away too).
void KoreanKeyboard::OnDisable() { Commit(false); }

void KoreanKeyboard::SetTarget(InputField* field) {
    Commit();
    _target = field;
}

void KoreanKeyboard::Show() {
    if (InputField* field = _target.Get()) field->SetComposition(_composer->Preedit());
}

namespace {
// The digit layout over the Latin letters' places, row by row.
constexpr const char* kLatinRows = "qwertyuiopasdfghjklzxcvbnm";
constexpr const char* kDigitRows = "1234567890-_.@!?#*/+=,:;'~";
}  // namespace

char KoreanKeyboard::CharacterOf(char key) const {
    const char* at = key ? std::strchr(kLatinRows, key) : nullptr;
    if (!at) return 0;
    switch (_layout) {
        case eLayout::Latin: return _shift ? static_cast<char>(std::toupper(static_cast<unsigned char>(key))) : key;
        case eLayout::Digits: return kDigitRows[at - kLatinRows];
        default: return 0;
    }
}

void KoreanKeyboard::SetLayout(eLayout layout) {
    Commit();
    _layout = layout;
    _shift = false;
    Relabel();
}

void KoreanKeyboard::NextLayout() {
    SetLayout(_layout == eLayout::Hangul ? eLayout::Latin : _layout == eLayout::Latin ? eLayout::Digits : eLayout::Hangul);
}

void KoreanKeyboard::Relabel() {
    for (const LetterKey& k : _letterKeys)
        if (Text* label = k.label.Get()) {
            const char c = CharacterOf(k.key);
            label->SetText(_layout == eLayout::Hangul ? k.hangul : std::string(1, c));
        }
    // The layout key names the layout it leads to.
    if (Text* label = _layoutLabel.Get())
        label->SetText(_layout == eLayout::Hangul ? "ABC" : _layout == eLayout::Latin ? "123" : "한글");
}

void KoreanKeyboard::PressKey(char key) {
    if (!_composer) _composer = std::make_unique<HangulComposer>();
    InputField* field = _target.Get();
    if (const char c = CharacterOf(key)) {
        Commit();
        _shift = false;
        if (field) field->InsertText(std::string(1, c));
        return;
    }
    if (_shift && std::strchr("qwertop", key)) key = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    _shift = false;
    std::string commit;
    if (!_composer->Process(key, commit)) {
        commit += _composer->Flush();
        commit.push_back(key);
    }
    if (field && !commit.empty()) field->InsertText(commit);
    Show();
}

void KoreanKeyboard::PressBackspace() {
    if (_composer && _composer->Backspace()) {
        Show();
        return;
    }
    if (InputField* field = _target.Get()) field->DeleteBackward();
}

void KoreanKeyboard::Commit(bool notify) {
    if (!_composer) return;
    const std::string pending = _composer->Flush();
    if (InputField* field = _target.Get()) {
        field->SetComposition("");
        if (!pending.empty()) field->InsertText(pending, notify);
    }
}

void KoreanKeyboard::PressSpace() {
    Commit();
    if (InputField* field = _target.Get()) field->InsertText(" ");
}

void KoreanKeyboard::PressEnter() {
    Commit();
    if (InputField* field = _target.Get()) field->ProcessKey(KeyCode::Return, false, false);
}

Vector2 KoreanKeyboard::BuiltSize() {
    // The widest row: ten keys and the nine gaps between them.
    return {10 * KeySize + 9 * KeyGap + 2 * KeyGap, 4 * KeySize + 3 * KeyGap + 2 * KeyGap};
}

void KoreanKeyboard::Build() {
    struct Key {
        const char* label;
        char key;  // 0: a special key
        int special = 0;  // 1 shift, 2 backspace, 3 space, 4 enter, 5 layout
        float width = KeySize;
    };
    const std::vector<std::vector<Key>> rows = {
        {{"ㅂ", 'q'}, {"ㅈ", 'w'}, {"ㄷ", 'e'}, {"ㄱ", 'r'}, {"ㅅ", 't'}, {"ㅛ", 'y'}, {"ㅕ", 'u'}, {"ㅑ", 'i'}, {"ㅐ", 'o'}, {"ㅔ", 'p'}},
        {{"ㅁ", 'a'}, {"ㄴ", 's'}, {"ㅇ", 'd'}, {"ㄹ", 'f'}, {"ㅎ", 'g'}, {"ㅗ", 'h'}, {"ㅓ", 'j'}, {"ㅏ", 'k'}, {"ㅣ", 'l'}},
        {{"⇧", 0, 1, 230}, {"ㅋ", 'z'}, {"ㅌ", 'x'}, {"ㅊ", 'c'}, {"ㅍ", 'v'}, {"ㅠ", 'b'}, {"ㅜ", 'n'}, {"ㅡ", 'm'}, {"지우기", 0, 2, 230}},
        {{"ABC", 0, 5, 300}, {"띄어쓰기", 0, 3, 576}, {"입력", 0, 4, 300}}};
    _letterKeys.clear();
    auto* column = GetNode()->GetComponent<VerticalLayoutGroup>();
    if (!column) column = GetNode()->AddComponent<VerticalLayoutGroup>();
    column->spacing = KeyGap;
    column->childAlignment = eTextAnchor::UpperCenter;
    const int pad = static_cast<int>(KeyGap);
    column->padding = {pad, pad, pad, pad};
    const float rowWidth = BuiltSize().x - 2 * KeyGap;
    int index = 0;
    for (const auto& row : rows) {
        Node* rowNode = Node::Create("Row" + std::to_string(index++), GetNode());
        auto* rowRect = rowNode->AddComponent<RectTransform>();
        rowRect->SetSizeDelta({rowWidth, KeySize});
        auto* line = rowNode->AddComponent<HorizontalLayoutGroup>();
        line->spacing = KeyGap;
        line->childAlignment = eTextAnchor::MiddleCenter;
        for (const Key& k : row) {
            Node* keyNode = Node::Create(std::string("Key ") + k.label, rowNode);
            keyNode->AddComponent<RectTransform>()->SetSizeDelta({k.width, KeySize});
            auto* face = keyNode->AddComponent<Image>();
            face->SetColor({1.0f, 0.992f, 0.973f, 1});  // paper
            if (_keySprite) {
                face->SetSprite(_keySprite);
                face->SetType(eImageType::Sliced);
                face->SetPixelsPerUnitMultiplier(2);
            }
            auto* button = keyNode->AddComponent<Button>();
            button->takesSelection = false;
            const char key = k.key;
            const int special = k.special;
            button->onClick.AddListener([this, key, special] {
                switch (special) {
                    case 1: SetShift(!_shift); break;
                    case 2: PressBackspace(); break;
                    case 3: PressSpace(); break;
                    case 4: PressEnter(); break;
                    case 5: NextLayout(); break;
                    default: PressKey(key); break;
                }
            });
            Node* labelNode = Node::Create("Label", keyNode);
            auto* labelRect = labelNode->AddComponent<RectTransform>();
            labelRect->SetAnchors({0, 0}, {1, 1});
            labelRect->SetSizeDelta({0, 0});
            auto* label = labelNode->AddComponent<Text>();
            label->SetText(k.label);
            label->SetFontSize(special >= 2 && special != 5 ? 54 : 64);
            label->SetAlignment(eTextAnchor::MiddleCenter);
            label->SetColor({0.149f, 0.141f, 0.180f, 1});  // ink
            label->SetRaycastTarget(false);
            if (k.key) _letterKeys.push_back({label, k.label, k.key});
            if (special == 5) _layoutLabel = label;
        }
    }
    Relabel();
}

TAMARISK_REFLECT_CLASS(KoreanKeyboard, "Engine.UI.KoreanKeyboard") {
    using T = KoreanKeyboard;
    type.Base<Behaviour>().Field("target", &T::_target).Field("keySprite", &T::_keySprite).Field("buildKeys", &T::_buildOnAwake);
}

}  // namespace Engine::UI
