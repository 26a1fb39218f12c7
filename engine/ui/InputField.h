// A text field: focus by tapping it (the platform's text input starts, and stops when it
// loses focus), a caret and a selection, copy, cut and paste through the interface's
// clipboard, one line or several, a character limit, a password mode, and Korean composition:
// the syllable being composed (the platform's preedit, or the on-screen keyboard's) is shown
// underlined at the caret until it is committed.
#pragma once

#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

#include <string>

namespace Engine::UI {

class Text;
class Image;

enum class eLineType { SingleLine, MultiLineNewline };
enum class eContentType { Standard, Password };

class InputField : public Selectable, public IPointerClickHandler {
public:
    UIEventOf<std::string> onValueChanged;
    UIEventOf<std::string> onEndEdit;
    UIEventOf<std::string> onSubmit;

    InputField() {
        onValueChanged.SetOwner(this, "onValueChanged");
        onEndEdit.SetOwner(this, "onEndEdit");
        onSubmit.SetOwner(this, "onSubmit");
    }

    // Code points at most (a syllable counts one); 0 is no limit.
    int characterLimit = 0;
    eLineType lineType = eLineType::SingleLine;
    eContentType contentType = eContentType::Standard;
    // Seconds per caret blink (on, then off).
    float caretBlinkRate = 0.53f;

    std::string GetText() const;
    // Cut to the limit (and to one line); tells onValueChanged when it changes.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    Text* TextComponent() const { return _textComponent.Get(); }
    void SetTextComponent(Text* text);
    void SetPlaceholder(Graphic* placeholder);

    bool IsFocused() const { return _focused; }
    void ActivateInputField();
    void DeactivateInputField();

    int CaretPosition() const { return _caret; }
    void SetCaretPosition(int position);
    void SelectAll();
    std::string SelectedText() const;
    // The syllable being composed, not yet part of the text.
    std::string CompositionString() const;

    // Typing from code (the on-screen keyboard, tests): committed text at the caret, the
    // composition shown at the caret, one character back, and editing keys.
    void InsertText(const std::string& utf8, bool notify = true);
    void SetComposition(const std::string& utf8);
    void DeleteBackward();
    void ProcessKey(KeyCode key, bool shift, bool control);

    void OnPointerClick(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    TAMARISK_REFLECT_FRIEND(InputField);
    void Changed();
    void Deactivate(bool notify);
    void DeleteSelection();
    void ShowText();
    // Places the caret and the selection (lays the text out); ShowBlink only shows or hides them.
    void ShowCaret();
    void ShowBlink();
    bool HasSelection() const { return _anchor != _caret; }

    std::u32string _chars;
    std::u32string _composition;
    int _caret = 0, _anchor = 0;
    bool _focused = false;
    float _blink = 0;
    Ref<Text> _textComponent;
    Ref<Graphic> _placeholder;
    Ref<Image> _caretImage;
    Ref<Image> _selectionImage;
    std::string _initialText;  // the "text" field of documents, taken at Awake
};

}  // namespace Engine::UI
