// The framework's log front end: formats a composite pattern ("{0}", "{1:00}") with its
// arguments and writes it to the engine log as a plain, warning or error line.
#pragma once

#include "engine/base/Log.h"
#include "framework/base/eLogColor.h"
#include "framework/base/KFormat.h"

#include <concepts>
#include <string>
#include <string_view>

namespace Kvo {

class KLogger {
public:
    template <class... Args>
    static void Write(std::string_view log, const Args&... args) {
        Emit(Engine::LogLevel::Info, {}, log, {}, args...);
    }
    template <class... Args>
    static void WriteFormat(std::string_view log, const Args&... args) {
        Emit(Engine::LogLevel::Info, {}, log, {}, args...);
    }
    template <class... Args>
    static void WriteWarning(std::string_view log, const Args&... args) {
        Emit(Engine::LogLevel::Warning, {}, log, {}, args...);
    }
    template <class... Args>
    static void WriteError(std::string_view log, const Args&... args) {
        Emit(Engine::LogLevel::Error, {}, log, {}, args...);
    }
    // One plain line: tag(col) + formatted text + "</color>"; WHITE (and any value
    // without a tag) writes the formatted text untagged.
    template <class... Args>
    static void ColorWrite(eLogColor col, std::string_view log, const Args&... args) {
        const std::string_view tag = ColorTag(col);
        Emit(Engine::LogLevel::Info, tag, log, tag.empty() ? std::string_view{} : std::string_view{"</color>"}, args...);
    }

    // The flag forms log only when flag is true. Constrained to a real bool so that a
    // pattern is never taken for a flag.
    template <std::same_as<bool> Flag, class... Args>
    static void Write(Flag flag, std::string_view log, const Args&... args) {
        if (flag) Write(log, args...);
    }
    template <std::same_as<bool> Flag, class... Args>
    static void WriteWarning(Flag flag, std::string_view log, const Args&... args) {
        if (flag) WriteWarning(log, args...);
    }
    template <std::same_as<bool> Flag, class... Args>
    static void WriteError(Flag flag, std::string_view log, const Args&... args) {
        if (flag) WriteError(log, args...);
    }

    // "<color=red>" and so on; empty for WHITE and values without a tag.
    static std::string_view ColorTag(eLogColor col);

private:
    template <class... Args>
    static void Emit(Engine::LogLevel level, std::string_view prefix, std::string_view log, std::string_view suffix,
                     const Args&... args) {
        std::string line(prefix);
        try {
            FormatTo(line, log, args...);
        } catch (const FormatError& e) {
            // A log call must not take the caller down: the pattern is written as it is.
            WriteUnformatted(level, prefix, log, suffix, e);
            return;
        }
        line += suffix;
        Engine::Log::Write(level, line);
    }
    static void WriteUnformatted(Engine::LogLevel level, std::string_view prefix, std::string_view log,
                                 std::string_view suffix, const FormatError& error);
};

}  // namespace Kvo
