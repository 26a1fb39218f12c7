// What the interface needs from the running engine, kept here so that the interface does
// not reach up to the composition root: the platform (screen size, text input), the
// clipboard, and the per-frame step (screen size, then the event system) that Engine runs
// at FrameStage::AfterInput.
#pragma once

#include "engine/math/Math.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine {
struct DrawList2D;
class Camera;
class Node;
class Platform;
}  // namespace Engine

namespace Engine::UI {


// Where copy and paste go. In-process by default; a platform backend may install the
// operating system's.
struct Clipboard {
    std::function<std::string()> get;
    std::function<void(const std::string&)> set;
};

class UISystem {
public:
    // One frame of the interface: records the platform and its drawable size, then lets
    // the current EventSystem process the frame's pointer and keyboard input.
    static void BeginFrame(Platform& platform);
    // The draw lists of the enabled root canvases, lowest sorting order first, each brought
    // up to date: what the renderer is handed at FrameStage::Render. They live until the
    // next change to their canvas.
    static std::vector<const DrawList2D*> DrawLists();
    // Forgets the platform (the engine is going away).
    static void Shutdown();

    // The drawable size in pixels that canvases fill (1280x720 before any frame).
    static Vector2 ScreenSize();
    static void SetScreenSize(Vector2 size);

    // Text entry for focused text fields; without a platform these only record the state.
    static void StartTextInput();
    static void StopTextInput();
    static bool TextInputActive();

    static std::string GetClipboard();
    static void SetClipboard(const std::string& text);
    static void SetClipboardImpl(Clipboard clipboard);
};

}  // namespace Engine::UI
