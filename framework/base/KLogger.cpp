/*
 * Supplies the colour tags and the fallback that Emit takes when a pattern cannot be formatted.
 */
#include "framework/base/KLogger.h"

namespace Kvo {

std::string_view KLogger::ColorTag(eLogColor col) {
    switch (col) {
        case eLogColor::BLACK: return "<color=black>";
        case eLogColor::RED: return "<color=red>";
        case eLogColor::YELLOW: return "<color=yellow>";
        case eLogColor::BLUE: return "<color=blue>";
        case eLogColor::GRAY: return "<color=gray>";
        case eLogColor::GREEN: return "<color=green>";
        case eLogColor::CYAN: return "<color=cyan>";
        case eLogColor::CLEAR: return "<color=clear>";
        case eLogColor::WHITE: break;
    }
    // Reached by WHITE and by values outside the enum; ColorWrite takes the empty view as its cue
    // to omit the closing tag too.
    return {};
}

void KLogger::WriteUnformatted(Engine::LogLevel level, std::string_view prefix, std::string_view log,
                               std::string_view suffix, const FormatError& error) {
    // Starts again from the prefix, because the line Emit was building may already hold part of
    // the formatted text.
    std::string line(prefix);
    line += log;
    line += suffix;
    Engine::Log::Write(level, line);
    Engine::Log::Warning(std::string("KLogger: the line above was written unformatted (") + error.what() +
                         "); double a brace that is meant as text");
}

}  // namespace Kvo
