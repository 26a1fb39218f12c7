#include "framework/util/KUtilWindow.h"

#include "engine/Engine.h"
#include "engine/platform/Platform.h"

#include <chrono>
#include <optional>
#include <thread>

namespace Kvo::KUtil {

namespace {

std::intptr_t g_selectedProcessWindowHandle = 0;

Engine::Platform* SearchPlatform() {
    Engine::Engine* engine = Engine::Engine::Current();
    if (!engine) return nullptr;
    Engine::Platform& platform = engine->GetPlatform();
    return platform.CanSearchWindows() ? &platform : nullptr;
}

std::optional<Engine::DesktopWindow> WindowOf(std::intptr_t hwnd) {
    Engine::Platform* platform = SearchPlatform();
    if (!platform || hwnd == 0) return std::nullopt;
    for (Engine::DesktopWindow& window : platform->DesktopWindows())
        if (static_cast<std::intptr_t>(window.handle) == hwnd) return std::move(window);
    return std::nullopt;
}

// The window-match test of the search: the first visible window the process owns.
std::intptr_t VisibleWindowOf(Engine::Platform& platform, int pid) {
    for (const Engine::DesktopWindow& window : platform.DesktopWindows())
        if (window.visible && window.processId == pid) return static_cast<std::intptr_t>(window.handle);
    return 0;
}

}  // namespace

std::intptr_t FindWindow(std::string_view title) {
    Engine::Platform* platform = SearchPlatform();
    return platform ? static_cast<std::intptr_t>(platform->FindWindow(title)) : 0;
}

bool GetWindowRect(std::intptr_t hwnd, WinRect& rectangle) {
    const auto window = WindowOf(hwnd);
    if (!window) return false;
    rectangle = {window->left, window->top, window->right, window->bottom};
    return true;
}

bool SetWindowPos(std::intptr_t hwnd, std::intptr_t /*hWndInsertAfter*/, int X, int Y, int cx, int cy, unsigned /*uFlags*/) {
    Engine::Platform* platform = SearchPlatform();
    return platform && hwnd != 0 && platform->SetDesktopWindowRect(static_cast<std::uintptr_t>(hwnd), X, Y, cx, cy);
}

bool EnumWindows(const std::function<bool(std::intptr_t hwnd)>& lpEnumFunc) {
    Engine::Platform* platform = SearchPlatform();
    if (!platform || !lpEnumFunc) return true;
    for (const Engine::DesktopWindow& window : platform->DesktopWindows())
        if (!lpEnumFunc(static_cast<std::intptr_t>(window.handle))) return false;
    return true;
}

int GetWindowThreadProcessId(std::intptr_t hwnd) {
    const auto window = WindowOf(hwnd);
    return window ? window->processId : 0;
}

bool IsWindowVisible(std::intptr_t hwnd) {
    const auto window = WindowOf(hwnd);
    return window && window->visible;
}

std::intptr_t WindowHandleByProcessID(int pid) {
    g_selectedProcessWindowHandle = 0;
    Engine::Platform* platform = SearchPlatform();
    if (!platform || pid <= 0) return 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        g_selectedProcessWindowHandle = VisibleWindowOf(*platform, pid);
        if (g_selectedProcessWindowHandle != 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return g_selectedProcessWindowHandle;
}

std::intptr_t GetWinHandle(int pid) { return WindowHandleByProcessID(pid); }

std::intptr_t SelectedProcessWindowHandle() { return g_selectedProcessWindowHandle; }

WinRect GetWindowRect(int processId) {
    WinRect rectangle;
    if (const std::intptr_t hwnd = WindowHandleByProcessID(processId)) GetWindowRect(hwnd, rectangle);
    return rectangle;
}

bool SetWindowRect(int processId, int X, int Y, int cx, int cy) {
    const std::intptr_t hwnd = WindowHandleByProcessID(processId);
    return hwnd != 0 && SetWindowPos(hwnd, 0, X, Y, cx, cy, 0);
}

}  // namespace Kvo::KUtil
