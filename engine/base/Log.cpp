#include "engine/base/Log.h"

#include <algorithm>
#include <cstdio>

namespace Engine {

namespace {
bool g_echo = false;

void Print(LogLevel level, std::string_view text) {
    FILE* out = level == LogLevel::Info ? stdout : stderr;
    const char* prefix = level == LogLevel::Warning ? "warning: " : level == LogLevel::Error ? "error: " : "";
    std::fprintf(out, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    std::fflush(out);
}
}  // namespace

std::mutex& Log::Mutex() {
    static std::mutex mutex;
    return mutex;
}

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(Mutex());
    if (LogCapture* capture = LogCapture::Current()) {
        capture->_entries.push_back({level, std::string(text)});
        if (!g_echo) return;
    }
    Print(level, text);
}

void Log::SetEchoWhileCaptured(bool echo) {
    std::lock_guard lock(Mutex());
    g_echo = echo;
}

LogCapture::LogCapture() = default;

LogCapture::~LogCapture() {
    // Under the log's lock, so no writer is adding to the lines as they go.
    std::lock_guard lock(Log::Mutex());
    LeaveChain();
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(Log::Mutex());
    return _entries;
}

std::vector<std::string> LogCapture::Lines(LogLevel level) const {
    std::lock_guard lock(Log::Mutex());
    std::vector<std::string> lines;
    for (const auto& e : _entries)
        if (e.level == level) lines.push_back(e.text);
    return lines;
}

std::vector<std::string> LogCapture::AllLines() const {
    std::lock_guard lock(Log::Mutex());
    std::vector<std::string> lines;
    for (const auto& e : _entries) lines.push_back(e.text);
    return lines;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(Log::Mutex());
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const LogEntry& e) { return e.level == level && e.text == text; });
}

bool LogCapture::ContainsFragment(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(Log::Mutex());
    return std::any_of(_entries.begin(), _entries.end(), [&](const LogEntry& e) {
        return e.level == level && e.text.find(fragment) != std::string::npos;
    });
}

void LogCapture::Clear() {
    std::lock_guard lock(Log::Mutex());
    _entries.clear();
}

}  // namespace Engine
