// The texts the in-level window writes: the timer, nutrition values and the guide lines.
#include "game/windows/TamWindow_MainGame.h"

#include <gtest/gtest.h>

using Kvo::Tamarisk::TamWindow_MainGame;
using Kvo::Tamarisk::eGameMode;

TEST(WindowText, TimerShowsWholeMinutesAndSeconds) {
    const std::pair<float, const char*> cases[] = {{90.0f, "01:30"}, {59.6f, "00:59"}, {0.0f, "00:00"},
                                                   {-3.0f, "00:00"}, {600.0f, "10:00"}, {9.99f, "00:09"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(TamWindow_MainGame::FormatTimer(seconds), text) << seconds;
}

TEST(WindowText, NutritionValuesArePlainDecimalsOfAtMostSevenDigits) {
    const std::pair<float, const char*> cases[] = {{13.8f, "13.8"}, {3.0f, "3"},          {12.5f, "12.5"},
                                                   {0.0f, "0"},     {89.2f, "89.2"},       {0.0001f, "0.0001"},
                                                   {1234567.0f, "1234567"}, {52000000.0f, "52000000"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(TamWindow_MainGame::FormatParam(value), text) << value;
}

TEST(WindowText, GuideTextsFollowTheModeAndTheStage) {
    EXPECT_EQ(TamWindow_MainGame::GuideText(eGameMode::Normal, 2), "보기를 통해 해당 직업 찾기!");
    EXPECT_EQ(TamWindow_MainGame::GuideText(eGameMode::Match, 1), "갯수가 <color=red>2개</color>인 물건 찾기!");
    EXPECT_EQ(TamWindow_MainGame::GuideText(eGameMode::Interactive, 5),
              "<color=red>행성</color>을 탐험하면서 사물 안에 <color=red>숨어있는 물건</color>을 찾아봅시다!");
    EXPECT_EQ(TamWindow_MainGame::GuideText(eGameMode::Interactive, 4),
              "<color=red>방</color>을 탐험하면서 사물 안에 <color=red>숨어있는 물건</color>을 찾아봅시다!");
    EXPECT_EQ(TamWindow_MainGame::GuideText(eGameMode::ColorPalette, 1), "");
}
