// Desktop windows of KUtil: find a top-level window by title or by the process that owns
// it, read and set its rectangle. The search asks the running engine's platform (an SDL
// window on X11 can see the desktop's windows); headless, with no engine or on a desktop
// the platform cannot read, every search finds none (handle 0) and nothing is moved.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace Kvo::KUtil {

// Left, Top, Right, Bottom, as the desktop's window rectangle lays them out.
struct WinRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    bool operator==(const WinRect&) const = default;
};

// The first visible top-level window titled exactly so, or 0.
std::intptr_t FindWindow(std::string_view title);
// False (rectangle untouched) when no such window is found.
bool GetWindowRect(std::intptr_t hwnd, WinRect& rectangle);
// Moves and sizes the window; the insert-after handle and the flags have no meaning on
// this desktop and are ignored. False when it cannot.
bool SetWindowPos(std::intptr_t hwnd, std::intptr_t hWndInsertAfter, int X, int Y, int cx, int cy, unsigned uFlags);
// Calls lpEnumFunc with every top-level window, bottom of the stack first, until it
// answers false; false when it stopped the enumeration.
bool EnumWindows(const std::function<bool(std::intptr_t hwnd)>& lpEnumFunc);
// The id of the process that owns the window; 0 when the window does not say or is gone.
int GetWindowThreadProcessId(std::intptr_t hwnd);
bool IsWindowVisible(std::intptr_t hwnd);

// The first visible top-level window of the process, tried up to 1000 times 10 ms apart
// (a program that has just started may not have shown its window yet): about 10 s before
// it gives 0. Blocks the calling thread while it waits. Where no search is possible it
// gives 0 at once, since waiting could not change the answer.
std::intptr_t WindowHandleByProcessID(int pid);
std::intptr_t GetWinHandle(int pid);
// The result slot of the last WindowHandleByProcessID.
std::intptr_t SelectedProcessWindowHandle();
// The rectangle of the process's window ((0, 0, 0, 0) when none is found).
WinRect GetWindowRect(int processId);
// Moves and sizes the process's window; false when none is found.
bool SetWindowRect(int processId, int X, int Y, int cx, int cy);

}  // namespace Kvo::KUtil
