// Pointer, touch and keyboard state as game code reads it, sampled once per frame
// from queued events. The platform backend queues real events; tests queue scripted ones.
#pragma once

#include "engine/math/Math.h"

#include <string>
#include <vector>

namespace Engine {

enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    UpArrow = 273, DownArrow, RightArrow, LeftArrow,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    RightShift = 303, LeftShift, RightControl, LeftControl, RightAlt, LeftAlt,
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

// Text typed into a focused text field, as the platform's input method reports it.
// TextEditing carries the syllable being composed (preedit, shown underlined and replaced
// by each later editing event); TextInput carries committed text.
struct TextEvent {
    enum class Type { TextInput, TextEditing };
    Type type = Type::TextInput;
    std::string text;  // UTF-8
    int cursor = 0;    // editing: caret inside the preedit, in code points
    int selectionLength = 0;
};

struct InputEvent {
    enum class Type { PointerMove, PointerDown, PointerUp, Scroll, KeyDown, KeyUp, TouchBegan, TouchMoved, TouchEnded, Text };
    Type type = Type::PointerMove;
    Vector2 position{0, 0};  // screen pixels, origin bottom left
    int button = 0;          // 0 left, 1 right, 2 middle
    Vector2 scroll{0, 0};
    KeyCode key = KeyCode::None;
    int fingerId = 0;
    TextEvent text;  // Type::Text
};

class Input {
public:
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 MousePosition();
    static Vector2 MouseScrollDelta();
    static int TouchCount();
    static Touch GetTouch(int index);
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool AnyKey();
    // The text input and editing events of this frame, in the order they came.
    static const std::vector<TextEvent>& TextEvents();
    // Touches also drive mouse button 0 and the mouse position (finger 0), as on a phone.
    static void SetSimulateMouseWithTouches(bool on);

    // --- one path for the pointer --------------------------------------------------
    // Each frame the interface (UI::EventSystem, run right after the sample) sees the
    // primary pointer (mouse button 0, or the first finger) before anything in the scene.
    // A press that lands on an interface element is the interface's, with every frame it is
    // held and its release; a press that lands on nothing stays the scene's to the end,
    // wherever it is released. Scene readers (picking, the framework's touch events) act
    // only on what the interface left: GetSceneButtonDown, GetSceneButton, GetSceneButtonUp.
    // Without an event system nothing is taken and the scene gets every press.
    static bool IsPointerTaken();
    static bool GetSceneButtonDown();
    static bool GetSceneButton();
    static bool GetSceneButtonUp();
    // Whether the interface's hit test found an element under the pointer this frame, as the
    // event system saw it when it handled the frame's events (a button that closes its
    // panel on a click still counts for the frame of that click). False until it has run.
    static bool IsPointerOverInterface();
    static bool InterfaceAnsweredThisFrame();
    // The event system's report for this frame: what lay under the pointer, and, in a
    // frame where the press began, whether the interface took it.
    static void ReportInterfacePointer(bool overInterface);
    static void TakePointerPress(bool byInterface);

    // --- the event feed -----------------------------------------------------------
    static void QueueEvent(const InputEvent& e);
    // Applies the queued events: the frame's down and up flags are those of this sample.
    static void Sample();
    static void Reset();

    // Scripted input for tests and tools.
    static void QueuePointerMove(Vector2 position);
    static void QueuePointerDown(Vector2 position, int button = 0);
    static void QueuePointerUp(Vector2 position, int button = 0);
    static void QueueKeyDown(KeyCode key);
    static void QueueKeyUp(KeyCode key);
    static void QueueScroll(Vector2 delta);
    static void QueueTouch(InputEvent::Type type, int fingerId, Vector2 position);
    static void QueueTextInput(std::string utf8);
    static void QueueTextEditing(std::string preedit, int cursor = 0, int selectionLength = 0);
};

}  // namespace Engine
