#include "engine/platform/Platform.h"

#include <chrono>
#include <thread>

namespace Engine {

double Platform::Now() const {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

std::uintptr_t Platform::FindWindow(std::string_view title) const {
    for (const DesktopWindow& window : DesktopWindows())
        if (window.visible && window.title == title) return window.handle;
    return 0;
}

void Platform::WaitUntil(double time) {
    const double left = time - Now();
    if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

}  // namespace Engine
