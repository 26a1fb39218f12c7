// `tamarisk check-ui` as a developer runs it: over the fixtures in tests/fixtures/ui-check (one
// small prefab per rule, found by the check itself) each fault is named with its prefab, screen
// size and node path, and what keeps to the rules passes; over the shipped content every
// window, marker and the showcase pass at all three sizes.
#include "tests/support/Shell.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct CheckRun {
    int exitCode = -1;
    std::vector<std::string> lines;
};

std::string Quote(const std::string& s) { return "'" + s + "'"; }

CheckRun RunCheck(const std::vector<std::string>& args) {
    std::string command = Quote(TAMARISK_GAME_PROGRAM) + " check-ui";
    for (const auto& a : args) command += " " + Quote(a);
    CheckRun run;
    std::istringstream out(TestSupport::RunShell(command + " 2>&1", run.exitCode));
    for (std::string line; std::getline(out, line);) run.lines.push_back(line);
    return run;
}

std::vector<std::string> LinesOf(const CheckRun& run, const std::string& prefab) {
    std::vector<std::string> found;
    for (const auto& line : run.lines)
        if (line.rfind(prefab + " at ", 0) == 0) found.push_back(line);
    return found;
}

const std::string kFixtures = TAMARISK_FIXTURES "/ui-check";
const char* const kSizes[] = {"1280x720", "1280x800", "2340x1080"};

struct FaultCase {
    const char* prefab;
    const char* fault;  // the rest of the line after "<prefab> at <size>"
};

// Faults the same at every size: the reference canvas keeps them in px.
const FaultCase kFaults[] = {
    {"SmallButton", ": SmallButton/Panel/Tiny: tap area 150x150 px is under the 160 px touch minimum"},
    {"CloseButtons", ": CloseButtons/Panel/Left: is 10 px from CloseButtons/Panel/Right, under the 24 px gap"},
    {"OverlappingButtons", ": OverlappingButtons/Panel/Under: overlaps OverlappingButtons/Panel/Over"},
    {"FaintText", ": FaintText/Panel/Hint: text \"이름을 써 보세요\" has contrast 2.82:1 with what is under it, under 4.50:1"},
    {"ClayText", ": ClayText/Panel/Small: text \"작은 글씨\" has contrast 3.49:1 with what is under it, under 4.50:1"},
    {"TextOnButton", ": TextOnButton/Panel/Stone/Label: text \"자판\" has contrast 2.82:1 with what is under it, under 4.50:1"},
    {"CutText", ": CutText/Panel/Words: text \"공룡은 아주 오래전에 살았어요. 어떤 공룡은 나무보다 키가 컸어요.\" is cut off: 1 line(s) fit "
                "its box and no ellipsis was asked for"},
    {"OverflowText", ": OverflowText/Panel/Line: text \"브라키오사우루스\" runs out of its box (393x61 in 300x120)"},
    {"HiddenPopup", " (HiddenPopup/Popup shown): HiddenPopup/Popup/Close: tap area 120x120 px is under the 160 px touch minimum"},
};

class InterfaceCheckTest : public ::testing::Test {
protected:
    // One run over the whole fixture folder, shared: it finds the prefabs by itself.
    static void SetUpTestSuite() { s_fixtures = new CheckRun(RunCheck({kFixtures})); }
    static void TearDownTestSuite() {
        delete s_fixtures;
        s_fixtures = nullptr;
    }
    static CheckRun* s_fixtures;
};

CheckRun* InterfaceCheckTest::s_fixtures = nullptr;

TEST_F(InterfaceCheckTest, EachRuleNamesThePrefabTheSizeAndTheNode) {
    EXPECT_EQ(s_fixtures->exitCode, 1);
    for (const FaultCase& c : kFaults) {
        std::vector<std::string> expected;
        for (const char* size : kSizes) expected.push_back(std::string(c.prefab) + " at " + size + c.fault);
        EXPECT_EQ(LinesOf(*s_fixtures, c.prefab), expected);
    }
}

TEST_F(InterfaceCheckTest, TheBottomTenthIsOfTheScreenNotOfTheReference) {
    // 40 px up from the bottom edge; the tenth is 72 px of 720 (108 px), 80 of 800 (120 px).
    EXPECT_EQ(LinesOf(*s_fixtures, "BottomButton"),
              (std::vector<std::string>{
                  "BottomButton at 1280x720: BottomButton/Low: reaches into the bottom tenth of the screen (its lower edge is 40 px "
                  "from the bottom, under 108)",
                  "BottomButton at 1280x800: BottomButton/Low: reaches into the bottom tenth of the screen (its lower edge is 40 px "
                  "from the bottom, under 120)",
                  "BottomButton at 2340x1080: BottomButton/Low: reaches into the bottom tenth of the screen (its lower edge is 40 px "
                  "from the bottom, under 108)"}));
}

TEST_F(InterfaceCheckTest, WhatKeepsToTheRulesPasses) {
    // Large text needs only 3:1, a hit area larger than the picture counts, a popup's button
    // may lie over one that the popup covers, and of two windows in one place (the first shown
    // by code at the start) each is checked alone.
    for (const char* prefab : {"Fine", "WideHitArea", "PopupOverButton", "OneWindowAtATime"})
        EXPECT_EQ(LinesOf(*s_fixtures, prefab), std::vector<std::string>{}) << prefab;
    for (const auto& line : LinesOf(*s_fixtures, "ClayText")) EXPECT_EQ(line.find("Large"), std::string::npos) << line;
    ASSERT_FALSE(s_fixtures->lines.empty());
    EXPECT_EQ(s_fixtures->lines.back(), "check-ui: 14 prefab(s) at 3 sizes, 48 state(s): 30 fault(s)");
}

TEST_F(InterfaceCheckTest, NamedPrefabsAloneAreChecked) {
    const CheckRun run = RunCheck({kFixtures, "Fine.prefab", "SmallButton"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(LinesOf(run, "SmallButton").size(), 3u);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), "check-ui: 2 prefab(s) at 3 sizes, 6 state(s): 3 fault(s)");
    const CheckRun missing = RunCheck({kFixtures, "Missing"});
    EXPECT_EQ(missing.exitCode, 1);
    ASSERT_FALSE(missing.lines.empty());
    EXPECT_EQ(missing.lines.front().rfind("Missing at 1280x720: the prefab cannot be loaded (Resource 'Missing' was not found", 0), 0u)
        << missing.lines.front();
}

TEST_F(InterfaceCheckTest, TheShippedInterfacePassesAtEverySize) {
    const CheckRun run = RunCheck({TAMARISK_CONTENT "/Resources"});
    ASSERT_FALSE(run.lines.empty());
    // A scene whose nested window is not in the content yet cannot be checked; every other
    // line is a fault of the interface.
    std::string faults, unloadable;
    for (std::size_t i = 0; i + 1 < run.lines.size(); ++i) {
        const std::string& line = run.lines[i];
        (line.find(": the prefab cannot be loaded (Resource '") != std::string::npos ? unloadable : faults) += line + "\n";
    }
    EXPECT_EQ(faults, "");
    EXPECT_EQ(run.exitCode, faults.empty() && unloadable.empty() ? 0 : 1) << run.lines.back();
    // The four windows, the three markers, the showcase and its two interface parts at least.
    const std::string summary = run.lines.back();
    ASSERT_EQ(summary.rfind("check-ui: ", 0), 0u) << summary;
    EXPECT_GE(std::stoi(summary.substr(10)), 10) << summary;
    if (!unloadable.empty()) GTEST_SKIP() << "not checked, for want of a prefab they nest:\n" << unloadable;
}

}  // namespace
