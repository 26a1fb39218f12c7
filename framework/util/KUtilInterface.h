// KUtil's questions about and conveniences for the user interface: is the pointer over an
// element, is a text field taking the keyboard, conversions between screen, canvas and
// element coordinates, and the default button, panel and text field made in code.
#pragma once

#include "engine/math/Math.h"
#include "engine/ui/Rect.h"

#include <string>

namespace Engine {
class Camera;
class Node;
}  // namespace Engine
namespace Engine::UI {
class Button;
class Canvas;
class Image;
class InputField;
class RectTransform;
}  // namespace Engine::UI

namespace Kvo::KUtil {

// The interface's event system exists and reports the pointer over an element.
bool IsPointerOverUI();
// A hit test of every interface element under the screen point hits at least one.
bool IsPointerOverUIObject(Engine::Vector2 touchPos);
// The selected interface element is a text input field.
bool IsAnyInputFieldFocus();

// The element's rectangle on screen, in pixels from the bottom-left corner (the box around
// its corners when it is turned); empty for none.
Engine::UI::Rect RectTransformToScreenSpace(const Engine::UI::RectTransform* rectTM);
// The screen point in the canvas's own units, measured from its centre; false without a canvas.
bool ScreenToCanvasPosition(const Engine::UI::Canvas* canvas, Engine::Vector2 screen, Engine::Vector2& canvasPos);
// The screen point in the element's own space (its pivot at the origin).
bool ScreenToRectTransform(const Engine::UI::RectTransform* rectTM, Engine::Vector2 screen, Engine::Vector2& local);
// The pointer position over a panel as a fraction of its size, plus its pivot: (0, 0) at
// the lower-left corner and (1, 1) at the upper right.
Engine::Vector2 GetCanvasMouseUnitPos(const Engine::UI::RectTransform* rectTM, Engine::Vector2 screen);
// A world point seen by the camera, in the canvas's units from its centre; false when the
// point is behind the camera or something is missing.
bool WorldToCanvasPosition(const Engine::UI::Canvas* canvas, const Engine::Camera* camera, const Engine::Vector3& world,
                           Engine::Vector2& canvasPos);

// The node's rectangle transform, added when it has none.
Engine::UI::RectTransform* GetRectTransform(Engine::Node* node);
// A new node with a rectangle transform under parent, stretched over it.
Engine::UI::RectTransform* NewRectTransform(std::string name, Engine::Node* parent);
// Anchors 0 to 1, no size change or position, unit scale.
void StretchRectTransform(Engine::UI::RectTransform* rectTM);
// The interface's default elements, in the framework's look: a 360x160 button with a
// centred caption, a panel, and a single-line text field with a placeholder.
Engine::UI::Button* MakeDefaultButton(Engine::Node* parent, std::string caption);
Engine::UI::Image* MakeDefaultPanel(Engine::Node* parent);
Engine::UI::InputField* MakeDefaultInputField(Engine::Node* parent, std::string placeholder = {});

}  // namespace Kvo::KUtil
