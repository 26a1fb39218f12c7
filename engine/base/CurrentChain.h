// The "current one" of a kind of object, for the kinds of which several can live at
// once but one is in use: the world new nodes join, the dispatcher of the running
// engine, the resources, web requests, audio and tweens of the running engine, the
// innermost log capture. The current one is the most recently made that is still alive;
// objects may go in any order (a test's second engine outliving its first), and
// Current() never names one that is gone. It needs nothing but the standard library, so
// it sits on the base floor with the log.
#pragma once

#include <atomic>
#include <mutex>

namespace Engine {

// Derive T from CurrentChain<T> (first among its bases, so that the link exists before
// and after T's own members). Current() may be read from any thread.
template <class T>
class CurrentChain {
public:
    static T* Current() { return s_current.load(std::memory_order_acquire); }

protected:
    CurrentChain() {
        std::lock_guard lock(s_mutex);
        _below = s_top;
        if (s_top) s_top->_above = this;
        s_top = this;
        s_current.store(static_cast<T*>(this), std::memory_order_release);
    }
    ~CurrentChain() { LeaveChain(); }

    // Unlinks at once (a second call does nothing). A T whose Current() is used on other
    // threads under T's own lock calls this from its destructor while holding that lock:
    // the base's destructor runs after T's members are gone, too late for such a reader.
    void LeaveChain() {
        std::lock_guard lock(s_mutex);
        if (!_linked) return;
        _linked = false;
        if (_above) _above->_below = _below;
        else s_top = _below;
        if (_below) _below->_above = _above;
        _above = _below = nullptr;
        s_current.store(s_top ? static_cast<T*>(s_top) : nullptr, std::memory_order_release);
    }
    CurrentChain(const CurrentChain&) = delete;
    CurrentChain& operator=(const CurrentChain&) = delete;

private:
    // Neighbours in order of making: the one made before this and the one made after.
    CurrentChain* _below = nullptr;
    CurrentChain* _above = nullptr;
    bool _linked = true;

    static inline CurrentChain* s_top = nullptr;
    static inline std::atomic<T*> s_current{nullptr};
    static inline std::mutex s_mutex;
};

}  // namespace Engine
