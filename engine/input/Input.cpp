#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <unordered_set>

namespace Engine {

namespace {
struct InputState {
    std::mutex queueMutex;  // events may be queued from a platform thread
    std::vector<InputEvent> queue;
    std::array<bool, 3> held{};
    std::array<bool, 3> down{};
    std::array<bool, 3> up{};
    Vector2 mouse{0, 0};
    Vector2 scroll{0, 0};
    std::unordered_set<int> keysHeld, keysDown, keysUp;
    std::vector<Touch> touches;
    std::vector<TextEvent> text;
    bool simulateMouse = true;
    // Who owns the primary pointer's current (or just ended) press.
    enum class Owner { None, Interface, Scene } owner = Owner::None;
    bool overInterface = false;
    bool interfaceAnswered = false;
};
InputState& State() {
    static InputState s;
    return s;
}

bool ValidButton(int b) { return b >= 0 && b < 3; }

void PointerDown(InputState& s, int button, Vector2 p) {
    if (!ValidButton(button)) return;
    s.mouse = p;
    if (!s.held[static_cast<std::size_t>(button)]) s.down[static_cast<std::size_t>(button)] = true;
    s.held[static_cast<std::size_t>(button)] = true;
}

void PointerUp(InputState& s, int button, Vector2 p) {
    if (!ValidButton(button)) return;
    s.mouse = p;
    if (s.held[static_cast<std::size_t>(button)]) s.up[static_cast<std::size_t>(button)] = true;
    s.held[static_cast<std::size_t>(button)] = false;
}
}  // namespace

bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && State().down[static_cast<std::size_t>(b)]; }
bool Input::GetMouseButton(int b) { return ValidButton(b) && State().held[static_cast<std::size_t>(b)]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && State().up[static_cast<std::size_t>(b)]; }
Vector3 Input::MousePosition() { return {State().mouse.x, State().mouse.y, 0.0f}; }
Vector2 Input::MouseScrollDelta() { return State().scroll; }
int Input::TouchCount() { return static_cast<int>(State().touches.size()); }

Touch Input::GetTouch(int index) {
    auto& t = State().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[static_cast<std::size_t>(index)];
}

bool Input::GetKeyDown(KeyCode k) { return State().keysDown.count(static_cast<int>(k)) > 0; }
bool Input::GetKey(KeyCode k) { return State().keysHeld.count(static_cast<int>(k)) > 0; }
bool Input::GetKeyUp(KeyCode k) { return State().keysUp.count(static_cast<int>(k)) > 0; }
bool Input::AnyKey() {
    auto& s = State();
    return !s.keysHeld.empty() || s.held[0] || s.held[1] || s.held[2];
}
const std::vector<TextEvent>& Input::TextEvents() { return State().text; }
void Input::SetSimulateMouseWithTouches(bool on) { State().simulateMouse = on; }

void Input::QueueEvent(const InputEvent& e) {
    auto& s = State();
    std::lock_guard lock(s.queueMutex);
    s.queue.push_back(e);
}

void Input::Sample() {
    auto& s = State();
    std::vector<InputEvent> events;
    {
        std::lock_guard lock(s.queueMutex);
        events.swap(s.queue);
    }
    // A press ended in the last frame gives up its owner; one still held keeps it.
    if (!s.held[0]) s.owner = InputState::Owner::None;
    s.overInterface = false;
    s.interfaceAnswered = false;
    s.down = {};
    s.up = {};
    s.scroll = {0, 0};
    s.keysDown.clear();
    s.keysUp.clear();
    s.text.clear();
    // Ended touches are gone after the frame that reported them; the rest rest until they move.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }

    for (auto& e : events) {
        switch (e.type) {
            case InputEvent::Type::PointerMove: s.mouse = e.position; break;
            case InputEvent::Type::PointerDown: PointerDown(s, e.button, e.position); break;
            case InputEvent::Type::PointerUp: PointerUp(s, e.button, e.position); break;
            case InputEvent::Type::Scroll: s.scroll += e.scroll; break;
            case InputEvent::Type::Text: s.text.push_back(std::move(e.text)); break;
            case InputEvent::Type::KeyDown:
                if (s.keysHeld.insert(static_cast<int>(e.key)).second) s.keysDown.insert(static_cast<int>(e.key));
                break;
            case InputEvent::Type::KeyUp:
                if (s.keysHeld.erase(static_cast<int>(e.key)) > 0) s.keysUp.insert(static_cast<int>(e.key));
                break;
            case InputEvent::Type::TouchBegan:
            case InputEvent::Type::TouchMoved:
            case InputEvent::Type::TouchEnded: {
                auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
                if (e.type == InputEvent::Type::TouchBegan) {
                    if (it == s.touches.end()) s.touches.push_back({e.fingerId, e.position, {0, 0}, TouchPhase::Began});
                } else if (it != s.touches.end()) {
                    it->deltaPosition += e.position - it->position;
                    it->position = e.position;
                    if (e.type == InputEvent::Type::TouchEnded) it->phase = TouchPhase::Ended;
                    else if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
                }
                if (s.simulateMouse && e.fingerId == 0) {
                    if (e.type == InputEvent::Type::TouchBegan) PointerDown(s, 0, e.position);
                    else if (e.type == InputEvent::Type::TouchEnded) PointerUp(s, 0, e.position);
                    else s.mouse = e.position;
                }
                break;
            }
        }
    }
}

void Input::Reset() {
    auto& s = State();
    {
        std::lock_guard lock(s.queueMutex);
        s.queue.clear();
    }
    s.held = s.down = s.up = {};
    s.mouse = s.scroll = {0, 0};
    s.keysHeld.clear();
    s.keysDown.clear();
    s.keysUp.clear();
    s.touches.clear();
    s.text.clear();
    s.simulateMouse = true;
    s.owner = InputState::Owner::None;
    s.overInterface = false;
    s.interfaceAnswered = false;
}

bool Input::IsPointerTaken() { return State().owner == InputState::Owner::Interface; }
bool Input::GetSceneButtonDown() { return GetMouseButtonDown(0) && !IsPointerTaken(); }
bool Input::GetSceneButton() { return GetMouseButton(0) && !IsPointerTaken(); }
bool Input::GetSceneButtonUp() { return GetMouseButtonUp(0) && !IsPointerTaken(); }
bool Input::IsPointerOverInterface() { return State().overInterface; }
bool Input::InterfaceAnsweredThisFrame() { return State().interfaceAnswered; }

void Input::ReportInterfacePointer(bool overInterface) {
    auto& s = State();
    s.overInterface = overInterface;
    s.interfaceAnswered = true;
}

void Input::TakePointerPress(bool byInterface) {
    State().owner = byInterface ? InputState::Owner::Interface : InputState::Owner::Scene;
}

namespace {
InputEvent PointerEvent(InputEvent::Type type, Vector2 position, int button = 0) {
    InputEvent e;
    e.type = type;
    e.position = position;
    e.button = button;
    return e;
}
}  // namespace

void Input::QueuePointerMove(Vector2 p) { QueueEvent(PointerEvent(InputEvent::Type::PointerMove, p)); }
void Input::QueuePointerDown(Vector2 p, int button) { QueueEvent(PointerEvent(InputEvent::Type::PointerDown, p, button)); }
void Input::QueuePointerUp(Vector2 p, int button) { QueueEvent(PointerEvent(InputEvent::Type::PointerUp, p, button)); }
void Input::QueueScroll(Vector2 delta) {
    InputEvent e;
    e.type = InputEvent::Type::Scroll;
    e.scroll = delta;
    QueueEvent(e);
}
void Input::QueueKeyDown(KeyCode key) {
    InputEvent e;
    e.type = InputEvent::Type::KeyDown;
    e.key = key;
    QueueEvent(e);
}
void Input::QueueKeyUp(KeyCode key) {
    InputEvent e;
    e.type = InputEvent::Type::KeyUp;
    e.key = key;
    QueueEvent(e);
}
void Input::QueueTouch(InputEvent::Type type, int fingerId, Vector2 position) {
    InputEvent e;
    e.type = type;
    e.fingerId = fingerId;
    e.position = position;
    QueueEvent(e);
}

void Input::QueueTextInput(std::string utf8) {
    InputEvent e;
    e.type = InputEvent::Type::Text;
    e.text.type = TextEvent::Type::TextInput;
    e.text.text = std::move(utf8);
    QueueEvent(e);
}
void Input::QueueTextEditing(std::string preedit, int cursor, int selectionLength) {
    InputEvent e;
    e.type = InputEvent::Type::Text;
    e.text.type = TextEvent::Type::TextEditing;
    e.text.text = std::move(preedit);
    e.text.cursor = cursor;
    e.text.selectionLength = selectionLength;
    QueueEvent(e);
}

}  // namespace Engine
