#include "engine/ui/Dropdown.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <utility>

namespace Engine::UI {

namespace {

// The outermost canvas above the node: the open list goes there so nothing covers it.
Canvas* RootCanvas(Node* node) {
    Canvas* found = nullptr;
    for (Node* n = node; n; n = n->Parent())
        if (Canvas* c = n->GetComponent<Canvas>()) found = c;
    return found;
}

Color SelectedRowColor() { return {0.86f, 0.93f, 1.0f, 1}; }

}  // namespace

int Dropdown::Clamped(int value) const {
    if (_options.empty()) return -1;
    return std::clamp(value, 0, static_cast<int>(_options.size()) - 1);
}

void Dropdown::SetOptions(std::vector<std::string> options) {
    _options = std::move(options);
    const int kept = Clamped(_value);
    const bool changed = kept != _value;
    _value = kept;
    if (IsExpanded()) Hide();
    ShowCaption();
    if (changed && kept >= 0) onValueChanged.Invoke(_value);
}

void Dropdown::SetValue(int value, bool silently) {
    const int clamped = Clamped(value);
    if (clamped == _value) return;
    _value = clamped;
    ShowCaption();
    if (!silently) onValueChanged.Invoke(_value);
}

std::string Dropdown::SelectedText() const {
    const int index = Clamped(_value);
    return index < 0 ? std::string() : _options[static_cast<std::size_t>(index)];
}

void Dropdown::SetCaptionText(Text* text) {
    _captionText = text;
    ShowCaption();
}

void Dropdown::SetTemplate(RectTransform* rect) {
    _template = rect;
    if (rect) rect->GetNode()->SetActive(false);
}

void Dropdown::ShowCaption() {
    if (Text* caption = _captionText.Get()) caption->SetText(SelectedText());
}

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    const int clamped = Clamped(_value);
    if (clamped != _value) {
        // A document may name an option that is not there.
        if (!_options.empty())
            Log::Warning("[Dropdown] '" + GetNode()->Path() + "', field value: " + std::to_string(_value) +
                         " is outside the " + std::to_string(_options.size()) + " options; " +
                         std::to_string(clamped) + " is used");
        _value = clamped;
    }
    if (RectTransform* t = _template.Get()) t->GetNode()->SetActive(false);
    ShowCaption();
}

void Dropdown::OnDisable() {
    Hide();
    Selectable::OnDisable();
}

void Dropdown::OnPointerClick(PointerEventData& data) {
    if (data.button != 0 || !IsActiveAndEnabled() || !IsInteractable()) return;
    if (IsExpanded())
        Hide();
    else
        Show();
}

void Dropdown::OnItemChosen(int index) {
    Hide();
    if (index >= 0) SetValue(index);
}

std::vector<Node*> Dropdown::Rows() const {
    std::vector<Node*> rows;
    if (Node* list = _list.Get())
        for (const auto& child : list->Children()) rows.push_back(child.get());
    return rows;
}

void Dropdown::Show() {
    if (IsExpanded() || _options.empty()) return;
    Canvas* canvas = RootCanvas(GetNode());
    auto* own = GetNode()->GetComponent<RectTransform>();
    if (!canvas || !own) {
        Log::Warning("[Dropdown] '" + GetNode()->Path() + "': not on a canvas; the list cannot open");
        return;
    }
    canvas->UpdateLayout();

    // Where the list hangs, in screen pixels: the template's top edge, or the control's bottom.
    RectTransform* place = own;
    bool fromTop = false;
    if (RectTransform* t = _template.Get()) {
        t->GetNode()->SetActive(true);
        canvas->UpdateLayout();
        place = t;
        fromTop = true;
    }
    const auto corners = place->ScreenCorners();
    Vector2 lo = corners[0], hi = corners[0];
    for (const Vector2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    if (RectTransform* t = _template.Get()) t->GetNode()->SetActive(false);
    const float scale = canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.0f;
    const Vector2 origin = canvas->ScreenRect().Min();
    const Vector2 topLeft = (Vector2(lo.x, fromTop ? hi.y : lo.y) - origin) / scale;
    const float width = (hi.x - lo.x) / scale;

    Node* root = canvas->GetNode();
    Node* blocker = Node::Create("Blocker", root);
    auto* blockerRect = blocker->AddComponent<RectTransform>();
    blockerRect->SetAnchors({0, 0}, {1, 1});
    blockerRect->SetSizeDelta({0, 0});
    blocker->AddComponent<Image>()->SetColor({0, 0, 0, 0});
    auto* catcher = blocker->AddComponent<DropdownItem>();
    catcher->owner = this;
    catcher->index = -1;
    _blocker = blocker;

    Node* list = Node::Create("Dropdown List", root);
    auto* listRect = list->AddComponent<RectTransform>();
    listRect->SetAnchors({0, 0}, {0, 0});
    listRect->SetPivot({0, 1});
    listRect->SetAnchoredPosition(topLeft);
    listRect->SetSizeDelta({width, itemHeight * static_cast<float>(_options.size())});
    list->AddComponent<Image>();
    _list = list;

    Text* caption = _captionText.Get();
    for (std::size_t i = 0; i < _options.size(); ++i) {
        Node* row = Node::Create("Item " + std::to_string(i) + ": " + _options[i], list);
        auto* rowRect = row->AddComponent<RectTransform>();
        rowRect->SetAnchors({0, 1}, {1, 1});
        rowRect->SetPivot({0.5f, 1});
        rowRect->SetAnchoredPosition({0, -itemHeight * static_cast<float>(i)});
        rowRect->SetSizeDelta({0, itemHeight});
        row->AddComponent<Image>()->SetColor(static_cast<int>(i) == _value ? SelectedRowColor() : Color::White());
        auto* item = row->AddComponent<DropdownItem>();
        item->owner = this;
        item->index = static_cast<int>(i);

        Node* label = Node::Create("Item Label", row);
        auto* labelRect = label->AddComponent<RectTransform>();
        labelRect->SetAnchors({0, 0}, {1, 1});
        labelRect->SetOffsetMin({24, 0});
        labelRect->SetOffsetMax({-24, 0});
        auto* text = label->AddComponent<Text>();
        text->SetRaycastTarget(false);
        if (caption) {
            text->SetFontSize(caption->FontSize());
            text->SetColor(caption->GetColor());
        } else {
            text->SetColor(Color::Black());
        }
        text->SetAlignment(eTextAnchor::MiddleLeft);
        text->SetText(_options[i]);
    }
}

void Dropdown::Hide() {
    // Out of the hit test now; gone at the end of the frame (a row's own tap may be running).
    for (Ref<Node>* part : {&_list, &_blocker})
        if (Node* n = part->Get()) {
            n->SetActive(false);
            Object::Destroy(n);
        }
    _list = nullptr;
    _blocker = nullptr;
}

void DropdownItem::OnPointerClick(PointerEventData& data) {
    if (data.button != 0) return;
    if (Dropdown* d = owner.Get()) d->OnItemChosen(index);
}

TAMARISK_REFLECT_CLASS(Dropdown, "Engine.UI.Dropdown") {
    using T = Dropdown;
    type.Base<Selectable>()
        .Field("options", &T::_options)
        .Field("value", &T::_value)
        .Field("captionText", &T::_captionText)
        .Field("template", &T::_template)
        .Field("itemHeight", &T::itemHeight)
        .Field("onValueChanged", &T::onValueChanged);
}

}  // namespace Engine::UI
