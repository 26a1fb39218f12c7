/*
 * Wraps a libhangul input context so that keys go in and UTF-8 comes out, and turns each call into
 * a harmless empty or false result when the context could not be created.
 */
#include "engine/ui/HangulComposer.h"

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

#include <hangul.h>

namespace Engine::UI {

namespace {
// Stops at the terminating zero and gives an empty string for a null pointer.
std::string ToUtf8(const ucschar* text) {
    std::string out;
    for (; text && *text; ++text) Utf8::Append(out, static_cast<char32_t>(*text));
    return out;
}
}  // namespace

struct HangulComposer::Impl {
    HangulInputContext* context = hangul_ic_new("2");
    ~Impl() {
        if (context) hangul_ic_delete(context);
    }
};

HangulComposer::HangulComposer() : _impl(std::make_unique<Impl>()) {
    if (!_impl->context) Log::Error("Korean keyboard: libhangul has no two-set layout; keys are typed as letters");
}

HangulComposer::~HangulComposer() = default;

bool HangulComposer::Process(char key, std::string& commit) {
    if (!_impl->context) return false;
    const bool used = hangul_ic_process(_impl->context, static_cast<unsigned char>(key));
    // The commit string is read even when the key was not used, and is appended, so text the
    // caller already holds in `commit` stays in front of it.
    commit += ToUtf8(hangul_ic_get_commit_string(_impl->context));
    return used;
}

bool HangulComposer::Backspace() { return _impl->context && hangul_ic_backspace(_impl->context); }

std::string HangulComposer::Preedit() const {
    return _impl->context ? ToUtf8(hangul_ic_get_preedit_string(_impl->context)) : std::string();
}

std::string HangulComposer::Flush() { return _impl->context ? ToUtf8(hangul_ic_flush(_impl->context)) : std::string(); }

void HangulComposer::Reset() {
    if (_impl->context) hangul_ic_reset(_impl->context);
}

}  // namespace Engine::UI
