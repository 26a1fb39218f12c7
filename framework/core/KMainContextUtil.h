// The main thread and its dispatcher, as the framework's way back from worker threads
// sees them. Both come from the running engine, so a new engine (a restart, the next
// test) never leaves a stale dispatcher behind.
#pragma once

#include <cstdint>

namespace Engine {
class MainThreadDispatcher;
}

namespace Kvo {

class KMainContextUtil {
public:
    // A 32-bit id of the main thread; 0 when no engine runs.
    static std::int32_t MainThreadId();
    // The 32-bit id of the calling thread, comparable with MainThreadId().
    static std::int32_t CurrentThreadId();
    // The dispatcher to which any thread can post work for the main thread; nullptr
    // when no engine runs.
    static Engine::MainThreadDispatcher* MainSynchronizationContext();
    // Engine::MainThreadDispatcher::OnMainThread: true with no engine running.
    static bool IsMainThread();
};

}  // namespace Kvo
