#include "backends/sdl/X11WindowSearch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <string>
#include <type_traits>

namespace Backends {

// The few Xlib calls the search makes, found in the libX11 SDL has loaded.
struct X11WindowSearch::Api {
    void* library = nullptr;
    decltype(&::XQueryTree) QueryTree = nullptr;
    decltype(&::XFree) Free = nullptr;
    decltype(&::XInternAtom) InternAtom = nullptr;
    decltype(&::XGetWindowProperty) GetWindowProperty = nullptr;
    decltype(&::XFetchName) FetchName = nullptr;
    decltype(&::XGetWindowAttributes) GetWindowAttributes = nullptr;
    decltype(&::XTranslateCoordinates) TranslateCoordinates = nullptr;
    decltype(&::XMoveResizeWindow) MoveResizeWindow = nullptr;
    decltype(&::XSync) Sync = nullptr;
    decltype(&::XDefaultRootWindow) RootOf = nullptr;

    static const Api* Load() {
        static const Api api = [] {
            Api a;
            a.library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
            if (!a.library) return a;
            bool all = true;
            auto find = [&](auto& slot, const char* name) {
                slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(a.library, name));
                all = all && slot;
            };
            find(a.QueryTree, "XQueryTree");
            find(a.Free, "XFree");
            find(a.InternAtom, "XInternAtom");
            find(a.GetWindowProperty, "XGetWindowProperty");
            find(a.FetchName, "XFetchName");
            find(a.GetWindowAttributes, "XGetWindowAttributes");
            find(a.TranslateCoordinates, "XTranslateCoordinates");
            find(a.MoveResizeWindow, "XMoveResizeWindow");
            find(a.Sync, "XSync");
            find(a.RootOf, "XDefaultRootWindow");
            if (!all) a.library = nullptr;  // kept loaded: SDL holds it too
            return a;
        }();
        return api.library ? &api : nullptr;
    }
};

std::unique_ptr<X11WindowSearch> X11WindowSearch::For(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return nullptr;
    const Api* api = Api::Load();
    if (!api) return nullptr;
    return std::unique_ptr<X11WindowSearch>(new X11WindowSearch(api, info.info.x11.display));
}

X11WindowSearch::~X11WindowSearch() = default;

std::vector<Engine::DesktopWindow> X11WindowSearch::Windows() const {
    const Api& api = *_api;
    Display* display = static_cast<Display*>(_display);
    const Window root = api.RootOf(display);
    const Atom netName = api.InternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = api.InternAtom(display, "UTF8_STRING", False);
    const Atom netPid = api.InternAtom(display, "_NET_WM_PID", False);

    // A text property of 8-bit items, or empty.
    auto textOf = [&](Window w, Atom name, Atom type) {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string text;
        if (api.GetWindowProperty(display, w, name, 0, 1 << 16, False, type, &actualType, &format, &count, &after, &data) == Success &&
            data) {
            if (actualType == type && format == 8) text.assign(reinterpret_cast<const char*>(data), count);
            api.Free(data);
        }
        return text;
    };
    auto titleOf = [&](Window w) {
        std::string title = textOf(w, netName, utf8);
        if (title.empty()) {
            char* name = nullptr;
            if (api.FetchName(display, w, &name) && name) {
                title = name;
                api.Free(name);
            }
        }
        return title;
    };
    auto pidOf = [&](Window w) {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        int pid = 0;
        if (api.GetWindowProperty(display, w, netPid, 0, 1, False, XA_CARDINAL, &actualType, &format, &count, &after, &data) ==
                Success &&
            data) {
            if (actualType == XA_CARDINAL && format == 32 && count == 1) pid = static_cast<int>(*reinterpret_cast<const unsigned long*>(data));
            api.Free(data);
        }
        return pid;
    };

    std::vector<Engine::DesktopWindow> found;
    Window rootBack = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!api.QueryTree(display, root, &rootBack, &parent, &children, &count)) return found;
    for (unsigned int i = 0; i < count; ++i) {
        // Under a window manager a top-level window is a frame whose child carries the
        // title: one level down is looked at when the frame has none.
        Window client = children[i];
        std::string title = titleOf(client);
        if (title.empty()) {
            Window r = 0, p = 0;
            Window* inner = nullptr;
            unsigned int innerCount = 0;
            if (api.QueryTree(display, children[i], &r, &p, &inner, &innerCount)) {
                for (unsigned int j = 0; j < innerCount && title.empty(); ++j)
                    if (std::string t = titleOf(inner[j]); !t.empty()) {
                        title = std::move(t);
                        client = inner[j];
                    }
                if (inner) api.Free(inner);
            }
        }
        XWindowAttributes attributes{};
        if (!api.GetWindowAttributes(display, children[i], &attributes)) continue;
        Engine::DesktopWindow window;
        window.handle = static_cast<std::uintptr_t>(client);
        window.title = std::move(title);
        window.processId = pidOf(client);
        window.visible = attributes.map_state == IsViewable;
        int x = 0, y = 0;
        Window ignored = 0;
        api.TranslateCoordinates(display, children[i], root, 0, 0, &x, &y, &ignored);
        window.left = x;
        window.top = y;
        window.right = x + attributes.width;
        window.bottom = y + attributes.height;
        found.push_back(std::move(window));
    }
    if (children) api.Free(children);
    return found;
}

bool X11WindowSearch::SetRect(std::uintptr_t handle, int x, int y, int width, int height) {
    if (handle == 0 || width <= 0 || height <= 0) return false;
    Display* display = static_cast<Display*>(_display);
    _api->MoveResizeWindow(display, static_cast<Window>(handle), x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    _api->Sync(display, False);
    return true;
}

}  // namespace Backends
