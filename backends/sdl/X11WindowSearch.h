// The desktop's top-level windows on X11, for the SDL platform's window search: titles,
// owning processes, visibility and rectangles, read through the X connection SDL opened
// for its window. libX11 is looked up at run time (as SDL itself does), so the backend
// links no X library and a build without X still runs; elsewhere (offscreen, Wayland) the
// search is simply not available.
#pragma once

#include "engine/platform/Platform.h"

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Window;

namespace Backends {

class X11WindowSearch {
public:
    // Null when the window is not on X11 or libX11 cannot be found.
    static std::unique_ptr<X11WindowSearch> For(SDL_Window* window);
    ~X11WindowSearch();

    std::vector<Engine::DesktopWindow> Windows() const;
    bool SetRect(std::uintptr_t handle, int x, int y, int width, int height);

private:
    struct Api;
    X11WindowSearch(const Api* api, void* display) : _api(api), _display(display) {}
    const Api* _api;
    void* _display;  // SDL's connection: SDL closes it, after this is gone
};

}  // namespace Backends
