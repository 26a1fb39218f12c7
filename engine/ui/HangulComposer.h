// Hangul composition for the on-screen keyboard: keys of the standard two-set layout (the
// Latin letter each jamo key sits on) become syllables, through libhangul in the source
// file. The syllable being composed is the preedit; finished text is committed.
#pragma once

#include <memory>
#include <string>

namespace Engine::UI {

class HangulComposer {
public:
    HangulComposer();
    ~HangulComposer();
    HangulComposer(const HangulComposer&) = delete;
    HangulComposer& operator=(const HangulComposer&) = delete;

    // Feeds a key ('g' is ㅎ, 'k' is ㅏ, 'R' is ㄲ, ...). False for a key the layout does not
    // use (the caller then flushes and types it itself). Committed text is appended to `commit`.
    bool Process(char key, std::string& commit);
    // Takes one jamo back from the syllable being composed; false when there is none.
    bool Backspace();
    // The syllable being composed (UTF-8), empty when none.
    std::string Preedit() const;
    // Ends the composition and returns what it held.
    std::string Flush();
    void Reset();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine::UI
