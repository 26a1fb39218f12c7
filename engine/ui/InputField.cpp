#include "engine/ui/InputField.h"

#include "engine/base/Utf8.h"
#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

namespace {
std::u32string Decode(const std::string& utf8) {
    std::u32string out;
    for (std::size_t at = 0; at < utf8.size();) out.push_back(Utf8::Next(utf8, at));
    return out;
}
std::string Encode(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) Utf8::Append(out, c);
    return out;
}
}  // namespace

std::string InputField::GetText() const { return Encode(_chars); }

void InputField::SetTextWithoutNotify(const std::string& text) {
    std::u32string chars = Decode(text);
    if (lineType == eLineType::SingleLine) std::erase_if(chars, [](char32_t c) { return c == '\n' || c == '\r'; });
    if (characterLimit > 0 && chars.size() > static_cast<std::size_t>(characterLimit)) chars.resize(characterLimit);
    _chars = std::move(chars);
    _caret = _anchor = std::min<int>(_caret, static_cast<int>(_chars.size()));
    ShowText();
}

void InputField::SetText(const std::string& text) {
    const std::u32string before = _chars;
    SetTextWithoutNotify(text);
    if (_chars != before) onValueChanged.Invoke(GetText());
}

void InputField::SetTextComponent(Text* text) {
    _textComponent = text;
    ShowText();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    _placeholder = placeholder;
    ShowText();
}

void InputField::SetCaretPosition(int position) {
    _caret = _anchor = std::clamp(position, 0, static_cast<int>(_chars.size()));
    _blink = 0;
    ShowCaret();
}

void InputField::SelectAll() {
    _anchor = 0;
    _caret = static_cast<int>(_chars.size());
    ShowCaret();
}

std::string InputField::SelectedText() const {
    const int lo = std::min(_anchor, _caret), hi = std::max(_anchor, _caret);
    return Encode(std::u32string_view(_chars).substr(lo, hi - lo));
}

std::string InputField::CompositionString() const { return Encode(_composition); }

void InputField::ActivateInputField() {
    if (_focused || !IsInteractable()) return;
    _focused = true;
    _blink = 0;
    UISystem::StartTextInput();
    if (EventSystem* events = EventSystem::Current(); events && events->SelectedNode() != GetNode())
        events->SetSelectedNode(GetNode());
    ShowText();
}

void InputField::DeactivateInputField() { Deactivate(true); }

void InputField::Deactivate(bool notify) {
    if (!_focused) return;
    // A syllable still being composed is kept, as the platform would commit it.
    if (!_composition.empty()) {
        const std::string pending = Encode(_composition);
        _composition.clear();
        InsertText(pending, notify);
    }
    _focused = false;
    UISystem::StopTextInput();
    ShowText();
    if (notify) onEndEdit.Invoke(GetText());
}

void InputField::OnPointerClick(PointerEventData& data) {
    ActivateInputField();
    if (!_focused || !_composition.empty()) return;
    // The caret goes to the gap nearest the tap, on the line the tap is on.
    Text* text = _textComponent.Get();
    RectTransform* rt = text ? text->GetRectTransform() : nullptr;
    Vector2 local;
    if (!rt || !rt->ScreenToLocal(data.position, local)) return;
    const TextLayoutResult& layout = text->LayoutNow();
    int best = static_cast<int>(_chars.size());
    float bestDistance = 1e30f;
    for (const TextLine& line : layout.lines) {
        const float top = line.baseline + line.height * 0.8f, bottom = top - line.height;
        if (local.y > top || local.y < bottom) continue;
        for (std::size_t i = line.firstChar; i <= line.endChar && i < layout.caretPositions.size(); ++i) {
            const float d = std::abs(layout.caretPositions[i].x - local.x);
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(i);
            }
        }
    }
    SetCaretPosition(best);
}
void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}
void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    if (!_initialText.empty() && _chars.empty()) SetTextWithoutNotify(_initialText);
    _initialText.clear();
    ShowText();
}

void InputField::OnDisable() {
    // Going away (a closed window, a scene change) is no edit: no events, whose listeners
    // may be going away too.
    Deactivate(false);
    Selectable::OnDisable();
}

void InputField::DeleteSelection() {
    const int lo = std::min(_anchor, _caret), hi = std::max(_anchor, _caret);
    _chars.erase(lo, hi - lo);
    _caret = _anchor = lo;
}

void InputField::Changed() {
    _blink = 0;
    ShowText();
    onValueChanged.Invoke(GetText());
}

void InputField::InsertText(const std::string& utf8, bool notify) {
    std::u32string add = Decode(utf8);
    if (lineType == eLineType::SingleLine) std::erase_if(add, [](char32_t c) { return c == '\n' || c == '\r'; });
    _composition.clear();
    const bool hadSelection = HasSelection();
    DeleteSelection();
    if (characterLimit > 0) {
        const int room = std::max(0, characterLimit - static_cast<int>(_chars.size()));
        if (static_cast<int>(add.size()) > room) add.resize(room);
    }
    if (add.empty() && !hadSelection) {
        ShowText();
        return;
    }
    _chars.insert(_caret, add);
    _caret = _anchor = _caret + static_cast<int>(add.size());
    if (notify) {
        Changed();
    } else {
        ShowText();
    }
}

void InputField::SetComposition(const std::string& utf8) {
    _composition = Decode(utf8);
    if (characterLimit > 0 && static_cast<int>(_chars.size()) >= characterLimit) _composition.clear();
    if (!_composition.empty() && HasSelection()) {
        DeleteSelection();
        onValueChanged.Invoke(GetText());
    }
    _blink = 0;
    ShowText();
}

void InputField::DeleteBackward() {
    if (HasSelection()) {
        DeleteSelection();
    } else if (_caret > 0) {
        _chars.erase(--_caret, 1);
        _anchor = _caret;
    } else {
        return;
    }
    Changed();
}

void InputField::ProcessKey(KeyCode key, bool shift, bool control) {
    const int size = static_cast<int>(_chars.size());
    auto move = [&](int to) {
        _caret = std::clamp(to, 0, size);
        if (!shift) _anchor = _caret;
        _blink = 0;
        ShowCaret();
    };
    if (control) {
        if (key == KeyCode::A) SelectAll();
        if ((key == KeyCode::C || key == KeyCode::X) && HasSelection() && contentType != eContentType::Password)
            UISystem::SetClipboard(SelectedText());
        if (key == KeyCode::X && HasSelection() && contentType != eContentType::Password) {
            DeleteSelection();
            Changed();
        }
        if (key == KeyCode::V) InsertText(UISystem::GetClipboard());
        return;
    }
    switch (key) {
        case KeyCode::Backspace: DeleteBackward(); break;
        case KeyCode::Delete:
            if (HasSelection()) {
                DeleteSelection();
                Changed();
            } else if (_caret < size) {
                _chars.erase(_caret, 1);
                Changed();
            }
            break;
        case KeyCode::LeftArrow: move(!shift && HasSelection() ? std::min(_caret, _anchor) : _caret - 1); break;
        case KeyCode::RightArrow: move(!shift && HasSelection() ? std::max(_caret, _anchor) : _caret + 1); break;
        case KeyCode::UpArrow: move(0); break;
        case KeyCode::DownArrow: move(size); break;
        case KeyCode::Return:
            if (lineType == eLineType::MultiLineNewline) {
                InsertText("\n");
            } else {
                onSubmit.Invoke(GetText());
                if (EventSystem* events = EventSystem::Current(); events && events->SelectedNode() == GetNode())
                    events->SetSelectedNode(nullptr);
                DeactivateInputField();
            }
            break;
        case KeyCode::Escape: DeactivateInputField(); break;
        default: break;
    }
}

void InputField::Update() {
    if (!_focused) return;
    for (const TextEvent& e : Input::TextEvents()) {
        if (e.type == TextEvent::Type::TextInput)
            InsertText(e.text);
        else
            SetComposition(e.text);
        if (!_focused) return;
    }
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    const bool control = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
    for (KeyCode key : {KeyCode::Backspace, KeyCode::Delete, KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow,
                        KeyCode::DownArrow, KeyCode::Return, KeyCode::Escape, KeyCode::A, KeyCode::C, KeyCode::V, KeyCode::X}) {
        if (!Input::GetKeyDown(key)) continue;
        // While the platform composes a syllable, its own keys edit the composition.
        if (!_composition.empty() && (key == KeyCode::Backspace || key == KeyCode::Return)) continue;
        if (!control && (key == KeyCode::A || key == KeyCode::C || key == KeyCode::V || key == KeyCode::X)) continue;
        ProcessKey(key, shift, control);
        if (!_focused) return;
    }
    _blink += Time::UnscaledDeltaTime();
    ShowBlink();
}

void InputField::ShowBlink() {
    Image* caret = _caretImage.Get();
    Image* selection = _selectionImage.Get();
    const bool blinkOn = caretBlinkRate <= 0 || std::fmod(_blink, caretBlinkRate * 2) < caretBlinkRate;
    if (caret) caret->SetEnabled(_focused && blinkOn && !HasSelection());
    if (selection) selection->SetEnabled(_focused && HasSelection());
}

void InputField::ShowText() {
    Text* text = _textComponent.Get();
    const bool empty = _chars.empty() && _composition.empty();
    if (Graphic* placeholder = _placeholder.Get()) placeholder->SetEnabled(empty);
    if (!text) return;
    std::u32string shown = contentType == eContentType::Password ? std::u32string(_chars.size(), U'*') : _chars;
    const int caret = std::clamp(_caret, 0, static_cast<int>(shown.size()));
    shown.insert(caret, _composition);
    // What is typed is shown as typed: tags in it are text.
    text->SetRichText(false);
    text->SetText(Encode(shown));
    text->SetUnderline(caret, caret + _composition.size());
    ShowCaret();
}

void InputField::ShowCaret() {
    Text* text = _textComponent.Get();
    if (!text) return;
    if (!_caretImage && _focused) {
        Node* node = Node::Create("Caret", text->GetNode());
        auto* rt = node->AddComponent<RectTransform>();
        rt->SetPivot({0.5f, 0});
        Image* caret = node->AddComponent<Image>();
        caret->SetRaycastTarget(false);
        caret->SetColor(text->GetColor());
        _caretImage = caret;
        Node* selNode = Node::Create("Selection", text->GetNode());
        selNode->SetAsFirstSibling();
        auto* srt = selNode->AddComponent<RectTransform>();
        srt->SetPivot({0, 0});
        Image* selection = selNode->AddComponent<Image>();
        selection->SetRaycastTarget(false);
        selection->SetColor({0.0f, 0.447f, 0.698f, 0.35f});
        _selectionImage = selection;
    }
    Image* caret = _caretImage.Get();
    Image* selection = _selectionImage.Get();
    if (!caret || !selection) return;
    ShowBlink();
    if (!_focused) return;
    if (Canvas* canvas = text->GetCanvas()) canvas->UpdateLayout();
    const TextLayoutResult& layout = text->LayoutNow();
    if (layout.caretPositions.empty()) return;
    auto at = [&](int i) { return layout.caretPositions[std::clamp<std::size_t>(i, 0, layout.caretPositions.size() - 1)]; };
    const float size = text->FontSize();
    // The caret stands after the composition, where the next key lands.
    const Vector2 p = at(_caret + static_cast<int>(_composition.size()));
    auto* crt = caret->GetRectTransform();
    crt->SetAnchors(text->GetRectTransform()->Pivot(), text->GetRectTransform()->Pivot());
    crt->SetAnchoredPosition({p.x, p.y - size * 0.2f});
    crt->SetSizeDelta({std::max(2.0f, size * 0.06f), size * 1.1f});
    if (HasSelection()) {
        const Vector2 a = at(std::min(_anchor, _caret)), b = at(std::max(_anchor, _caret));
        auto* srt = selection->GetRectTransform();
        srt->SetAnchors(text->GetRectTransform()->Pivot(), text->GetRectTransform()->Pivot());
        srt->SetAnchoredPosition({a.x, a.y - size * 0.2f});
        srt->SetSizeDelta({std::max(0.0f, b.y == a.y ? b.x - a.x : 0.0f), size * 1.1f});
    }
}

TAMARISK_REFLECT_ENUM(eLineType, "Engine.UI.InputField.LineType", SingleLine, MultiLineNewline);
TAMARISK_REFLECT_ENUM(eContentType, "Engine.UI.InputField.ContentType", Standard, Password);

TAMARISK_REFLECT_CLASS(InputField, "Engine.UI.InputField") {
    using T = InputField;
    type.Base<Selectable>()
        .Field("text", &T::_initialText)
        .Field("characterLimit", &T::characterLimit)
        .Field("lineType", &T::lineType)
        .Field("contentType", &T::contentType)
        .Field("caretBlinkRate", &T::caretBlinkRate)
        .Field("textComponent", &T::_textComponent)
        .Field("placeholder", &T::_placeholder)
        .Field("onValueChanged", &T::onValueChanged)
        .Field("onEndEdit", &T::onEndEdit)
        .Field("onSubmit", &T::onSubmit);
}

}  // namespace Engine::UI
