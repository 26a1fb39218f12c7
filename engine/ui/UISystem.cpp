#include "engine/ui/UISystem.h"

#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace Engine::UI {

namespace {
Platform* g_platform = nullptr;
Vector2 g_screen{1280, 720};
bool g_textInput = false;
std::string g_clipboardText;
Clipboard g_clipboard;
}  // namespace

void UISystem::BeginFrame(Platform& platform) {
    g_platform = &platform;
    g_screen = platform.DrawableSize();
    if (EventSystem* events = EventSystem::Current()) events->Process();
}

std::vector<const DrawList2D*> UISystem::DrawLists() {
    std::vector<const DrawList2D*> lists;
    for (Canvas* canvas : Canvas::AllCanvases()) lists.push_back(&canvas->GetDrawList());
    return lists;
}

void UISystem::Shutdown() {
    g_platform = nullptr;
    g_textInput = false;
}

Vector2 UISystem::ScreenSize() { return g_screen; }
void UISystem::SetScreenSize(Vector2 size) { g_screen = size; }

void UISystem::StartTextInput() {
    g_textInput = true;
    if (g_platform) g_platform->StartTextInput();
}

void UISystem::StopTextInput() {
    g_textInput = false;
    if (g_platform) g_platform->StopTextInput();
}

bool UISystem::TextInputActive() { return g_textInput; }

std::string UISystem::GetClipboard() { return g_clipboard.get ? g_clipboard.get() : g_clipboardText; }

void UISystem::SetClipboard(const std::string& text) {
    if (g_clipboard.set)
        g_clipboard.set(text);
    else
        g_clipboardText = text;
}

void UISystem::SetClipboardImpl(Clipboard clipboard) { g_clipboard = std::move(clipboard); }

}  // namespace Engine::UI
