// The one log sink of the process: plain, warning and error lines, printed to the
// console, and captured instead of printed while a LogCapture is alive (tests).
#pragma once

#include "engine/base/CurrentChain.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Write(LogLevel level, std::string_view text);
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    // Lines are still printed while captured when this is set (useful when debugging a test).
    static void SetEchoWhileCaptured(bool echo);

private:
    friend class LogCapture;
    static std::mutex& Mutex();
};

// The lines a capture has collected. A base of LogCapture ahead of its chain link, so the
// list exists before a writer on another thread can find the capture as current.
class LogCaptureLines {
protected:
    std::vector<LogEntry> _entries;
};

// Collects every line written while it lives, from any thread. Captures nest: the
// innermost one alive receives the lines, whatever order they end in.
class LogCapture : private LogCaptureLines, public CurrentChain<LogCapture> {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    // The texts of the lines at one level, in order.
    std::vector<std::string> Lines(LogLevel level) const;
    std::vector<std::string> AllLines() const;
    bool Contains(LogLevel level, std::string_view text) const;
    // True when some line at that level contains the fragment.
    bool ContainsFragment(LogLevel level, std::string_view fragment) const;
    void Clear();

private:
    friend class Log;
};

}  // namespace Engine
