/*
 * Answers thread questions from the engine's current dispatcher, looked up at each call and not
 * cached here.
 */
#include "framework/core/KMainContextUtil.h"

#include "engine/core/MainThreadDispatcher.h"

#include <functional>
#include <thread>

namespace Kvo {

namespace {
// The hash is cut to 32 bits, so different threads can in principle get equal ids; differing ids
// do prove different threads.
std::int32_t ShortId(std::thread::id id) { return static_cast<std::int32_t>(std::hash<std::thread::id>{}(id)); }
}  // namespace

std::int32_t KMainContextUtil::MainThreadId() {
    const Engine::MainThreadDispatcher* dispatcher = MainSynchronizationContext();
    return dispatcher ? ShortId(dispatcher->MainThreadId()) : 0;
}

std::int32_t KMainContextUtil::CurrentThreadId() { return ShortId(std::this_thread::get_id()); }

Engine::MainThreadDispatcher* KMainContextUtil::MainSynchronizationContext() {
    return Engine::MainThreadDispatcher::Current();
}

bool KMainContextUtil::IsMainThread() { return Engine::MainThreadDispatcher::OnMainThread(); }

}  // namespace Kvo
