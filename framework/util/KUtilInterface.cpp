#include "framework/util/KUtilInterface.h"

#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace Kvo::KUtil {

namespace {
const Engine::Color Ink{0x26 / 255.0f, 0x24 / 255.0f, 0x2E / 255.0f, 1};
const Engine::Color Paper{1.0f, 0xFD / 255.0f, 0xF8 / 255.0f, 1};
const Engine::Color Bone{0xF5 / 255.0f, 0xEB / 255.0f, 0xD7 / 255.0f, 1};
const Engine::Color Selected{0, 0x72 / 255.0f, 0xB2 / 255.0f, 1};
const Engine::Color Stone{0x8E / 255.0f, 0x9A / 255.0f, 0xA6 / 255.0f, 1};

Engine::UI::Text* Label(Engine::Node* parent, const std::string& name, std::string value, const Engine::Color& colour,
                        Engine::UI::eTextAnchor alignment, float margin) {
    Engine::UI::RectTransform* rect = NewRectTransform(name, parent);
    rect->SetSizeDelta({-2 * margin, 0});
    auto* text = rect->GetNode()->AddComponent<Engine::UI::Text>();
    text->SetText(std::move(value));
    text->SetFontSize(54);
    text->SetColor(colour);
    text->SetAlignment(alignment);
    text->SetRaycastTarget(false);
    return text;
}
}  // namespace

bool IsPointerOverUI() {
    const Engine::EventSystem* events = Engine::EventSystem::Current();
    return events && events->IsPointerOverInterface();
}

bool IsPointerOverUIObject(Engine::Vector2 touchPos) { return !Engine::EventSystem::RaycastAll(touchPos).empty(); }

bool IsAnyInputFieldFocus() {
    const Engine::EventSystem* events = Engine::EventSystem::Current();
    const Engine::Node* selected = events ? events->SelectedNode() : nullptr;
    return selected && selected->GetComponent<Engine::UI::InputField>() != nullptr;
}

Engine::UI::Rect RectTransformToScreenSpace(const Engine::UI::RectTransform* rectTM) {
    if (!rectTM) return {};
    const auto corners = rectTM->ScreenCorners();
    Engine::Vector2 lo = corners[0], hi = corners[0];
    for (const auto& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return Engine::UI::Rect::MinMax(lo, hi);
}

bool ScreenToCanvasPosition(const Engine::UI::Canvas* canvas, Engine::Vector2 screen, Engine::Vector2& canvasPos) {
    if (!canvas) return false;
    const Engine::UI::Rect area = canvas->ScreenRect();
    const float scale = canvas->ScaleFactor();
    if (scale <= 0.0f) return false;
    canvasPos = (screen - (area.Min() + area.Size() * 0.5f)) / scale;
    return true;
}

bool ScreenToRectTransform(const Engine::UI::RectTransform* rectTM, Engine::Vector2 screen, Engine::Vector2& local) {
    return rectTM && rectTM->ScreenToLocal(screen, local);
}

Engine::Vector2 GetCanvasMouseUnitPos(const Engine::UI::RectTransform* rectTM, Engine::Vector2 screen) {
    Engine::Vector2 local{0, 0};
    if (!ScreenToRectTransform(rectTM, screen, local)) return {0, 0};
    const Engine::Vector2 size = rectTM->GetRect().Size();
    if (size.x == 0.0f || size.y == 0.0f) return rectTM->Pivot();
    return local / size + rectTM->Pivot();
}

bool WorldToCanvasPosition(const Engine::UI::Canvas* canvas, const Engine::Camera* camera, const Engine::Vector3& world,
                           Engine::Vector2& canvasPos) {
    if (!canvas || !camera) return false;
    const Engine::Vector3 screen = camera->WorldToScreenPoint(world);
    if (screen.z < 0) return false;
    return ScreenToCanvasPosition(canvas, {screen.x, screen.y}, canvasPos);
}

Engine::UI::RectTransform* GetRectTransform(Engine::Node* node) {
    if (!node) return nullptr;
    if (auto* rect = node->GetComponent<Engine::UI::RectTransform>()) return rect;
    return node->AddComponent<Engine::UI::RectTransform>();
}

Engine::UI::RectTransform* NewRectTransform(std::string name, Engine::Node* parent) {
    Engine::Node* node = Engine::Node::Create(std::move(name), parent);
    auto* rect = node->AddComponent<Engine::UI::RectTransform>();
    StretchRectTransform(rect);
    return rect;
}

void StretchRectTransform(Engine::UI::RectTransform* rectTM) {
    if (!rectTM) return;
    rectTM->SetAnchors({0, 0}, {1, 1});
    rectTM->SetSizeDelta({0, 0});
    rectTM->SetAnchoredPosition({0, 0});
    rectTM->SetLocalScale({1, 1, 1});
}

Engine::UI::Button* MakeDefaultButton(Engine::Node* parent, std::string caption) {
    Engine::UI::RectTransform* rect = NewRectTransform("Button", parent);
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSizeDelta({360, 160});
    auto* image = rect->GetNode()->AddComponent<Engine::UI::Image>();
    image->SetColor(Selected);
    auto* button = rect->GetNode()->AddComponent<Engine::UI::Button>();
    button->SetTargetGraphic(image);
    Label(rect->GetNode(), "Text", std::move(caption), Paper, Engine::UI::eTextAnchor::MiddleCenter, 0);
    return button;
}

Engine::UI::Image* MakeDefaultPanel(Engine::Node* parent) {
    Engine::UI::RectTransform* rect = NewRectTransform("Panel", parent);
    auto* image = rect->GetNode()->AddComponent<Engine::UI::Image>();
    image->SetColor(Bone);
    return image;
}

Engine::UI::InputField* MakeDefaultInputField(Engine::Node* parent, std::string placeholder) {
    Engine::UI::RectTransform* rect = NewRectTransform("InputField", parent);
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSizeDelta({700, 130});
    auto* image = rect->GetNode()->AddComponent<Engine::UI::Image>();
    image->SetColor(Paper);
    Engine::Node* node = rect->GetNode();
    Engine::UI::Text* hint = Label(node, "Placeholder", std::move(placeholder), Stone, Engine::UI::eTextAnchor::MiddleLeft, 30);
    Engine::UI::Text* text = Label(node, "Text", "", Ink, Engine::UI::eTextAnchor::MiddleLeft, 30);
    auto* field = node->AddComponent<Engine::UI::InputField>();
    field->SetTargetGraphic(image);
    field->SetTextComponent(text);
    field->SetPlaceholder(hint);
    return field;
}

}  // namespace Kvo::KUtil
