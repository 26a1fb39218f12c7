// A drop-down list: the caption shows the chosen option; a tap opens a list of the options
// below the control, over everything else on its canvas; tapping a row chooses it and closes
// the list, and a tap anywhere outside the list closes it unchanged.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

#include <string>
#include <vector>

namespace Engine::UI {

class Text;
class RectTransform;

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    UIEventOf<int> onValueChanged;

    Dropdown() { onValueChanged.SetOwner(this, "onValueChanged"); }

    // Height of one row of the open list, in canvas units.
    float itemHeight = 90;

    const std::vector<std::string>& Options() const { return _options; }
    // Keeps the value inside the new options (-1 when there are none), telling
    // onValueChanged when that moves it to another option; an open list closes.
    void SetOptions(std::vector<std::string> options);
    // The chosen option's index, -1 when there are no options.
    int Value() const { return _value; }
    // Clamped to the options; tells onValueChanged when it changes (unless silently).
    void SetValue(int value, bool silently = false);
    // The chosen option's text, empty when there are no options.
    std::string SelectedText() const;

    Text* CaptionText() const { return _captionText.Get(); }
    void SetCaptionText(Text* text);
    // A hidden element whose rectangle places the open list (its top edge and width); without
    // one the list hangs from the control's bottom edge at the control's width.
    RectTransform* Template() const { return _template.Get(); }
    void SetTemplate(RectTransform* rect);

    bool IsExpanded() const { return static_cast<bool>(_list); }
    void Show();
    void Hide();
    // The open list's row nodes, top first (empty when closed).
    std::vector<Node*> Rows() const;

    void OnPointerClick(PointerEventData& data) override;
    // A row of the open list (or the outside, -1) was tapped.
    void OnItemChosen(int index);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    TAMARISK_REFLECT_FRIEND(Dropdown);
    int Clamped(int value) const;
    void ShowCaption();
    std::vector<std::string> _options;
    int _value = 0;
    Ref<Text> _captionText;
    Ref<RectTransform> _template;
    Ref<Node> _list, _blocker;
};

// Sits on each row of an open list, and on the full-screen catcher behind it (index -1).
class DropdownItem : public Behaviour, public IPointerClickHandler {
public:
    Ref<Dropdown> owner;
    int index = -1;
    void OnPointerClick(PointerEventData& data) override;
};

}  // namespace Engine::UI
