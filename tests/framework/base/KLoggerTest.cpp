// The log front end: levels, formatting, colour tags, the flag forms, a pattern that
// cannot be formatted; and the engine-wide settings KEngineBase reads.
#include "framework/base/KLogger.h"

#include "engine/base/Log.h"
#include "framework/core/KEngineBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Engine::LogCapture;
using Engine::LogLevel;
using Kvo::eLogColor;
using Kvo::KLogger;

// Each expectation compares the whole list for one level, so an extra or reordered line fails the
// test as surely as a missing one.
TEST(KLogger, LevelsAndFormatting) {
    LogCapture capture;
    // The format part 00 pads the integer to two digits, so 7 is written as 07.
    KLogger::Write("plain {0} of {1:00}", "line", 7);
    KLogger::WriteFormat("same {0}", 1.5);
    // Doubled braces come out as single literal ones, and a bool is written as True with a
    // capital.
    KLogger::WriteWarning("warn {{literal}} {0}", true);
    KLogger::WriteError("[Tag] {0}", std::string("failed"));
    EXPECT_EQ(capture.Lines(LogLevel::Info), (std::vector<std::string>{"plain line of 07", "same 1.5"}));
    EXPECT_EQ(capture.Lines(LogLevel::Warning), std::vector<std::string>{"warn {literal} True"});
    EXPECT_EQ(capture.Lines(LogLevel::Error), std::vector<std::string>{"[Tag] failed"});
}

TEST(KLogger, FlagFormsLogOnlyWhenTrue) {
    LogCapture capture;
    KLogger::Write(false, "no {0}", 1);
    KLogger::WriteWarning(false, "no");
    KLogger::WriteError(false, "no");
    // The forms with a true flag go to the same output as the plain ones; AllLines holds these two
    // across levels in call order, which also shows that the three false calls wrote nothing at
    // any level.
    KLogger::Write(true, "yes {0}", 1);
    KLogger::WriteError(true, "err");
    EXPECT_EQ(capture.AllLines(), (std::vector<std::string>{"yes 1", "err"}));
}

TEST(KLogger, ColorWriteWrapsTheFormattedTextInOneLine) {
    struct Row {
        eLogColor color;
        const char* expected;
    };
    // The cast value 42 in the last row shows that a colour without a tag falls back to the bare
    // text instead of failing.
    const Row rows[] = {
        {eLogColor::BLACK, "<color=black>n=3</color>"}, {eLogColor::RED, "<color=red>n=3</color>"},
        {eLogColor::YELLOW, "<color=yellow>n=3</color>"}, {eLogColor::BLUE, "<color=blue>n=3</color>"},
        {eLogColor::GRAY, "<color=gray>n=3</color>"},   {eLogColor::GREEN, "<color=green>n=3</color>"},
        {eLogColor::CYAN, "<color=cyan>n=3</color>"},   {eLogColor::CLEAR, "<color=clear>n=3</color>"},
        // No tag for the console's own colour: the text alone.
        {eLogColor::WHITE, "n=3"},                       {static_cast<eLogColor>(42), "n=3"},
    };
    for (const Row& row : rows) {
        // A new capture for each row keeps the lines of earlier colours out of the comparison.
        LogCapture capture;
        KLogger::ColorWrite(row.color, "n={0}", 3);
        EXPECT_EQ(capture.Lines(LogLevel::Info), std::vector<std::string>{row.expected})
            << static_cast<int>(row.color);
    }
}

TEST(KLogger, APatternThatCannotBeFormattedIsWrittenAsItIsWithAWarning) {
    LogCapture capture;
    KLogger::WriteError("reply {\"ok\":1}");
    // Placeholders count from 0, so {1} asks for a second argument while only one is given.
    KLogger::Write("missing {1}", 5);
    EXPECT_EQ(capture.Lines(LogLevel::Error), std::vector<std::string>{"reply {\"ok\":1}"});
    EXPECT_EQ(capture.Lines(LogLevel::Info), std::vector<std::string>{"missing {1}"});
    // Each of the two bad patterns adds one warning, while its text still goes out at the level
    // the caller chose.
    ASSERT_EQ(capture.Lines(LogLevel::Warning).size(), 2u);
    EXPECT_TRUE(capture.ContainsFragment(LogLevel::Warning, "double a brace"));
}

TEST(KEngineBase, DefaultsSettersAndTheApiAddress) {
    // The settings are static and shared by the whole process, so the test loads them afresh
    // before checking defaults.
    Kvo::KEngineBase::Reload();
    EXPECT_FALSE(Kvo::KEngineBase::GameRelease());
    EXPECT_TRUE(Kvo::KEngineBase::Sound());
    EXPECT_EQ(Kvo::KEngineBase::TempDataPath(), "Assets/Kelda/Data");
    EXPECT_EQ(Kvo::KEngineBase::ContentServerUrl(), Kvo::KEngineBase::DefaultContentServerUrl);
    Kvo::KEngineBase::SetContentServerUrl("https://content.example");
    Kvo::KEngineBase::SetSound(false);
    // The API address is built from the content server address that was just set, with /api
    // appended.
    EXPECT_EQ(Kvo::KEngineBase::ContentServerApiUrl(), "https://content.example/api");
    EXPECT_FALSE(Kvo::KEngineBase::Sound());
    // Reloading discards the values set above, so they do not leak into later tests; Sound going
    // from false back to true shows it.
    Kvo::KEngineBase::Reload();
    EXPECT_TRUE(Kvo::KEngineBase::Sound());
}
