#include "framework/util/LerpHelper.h"
#include "framework/util/TimerHelper.h"

#include <gtest/gtest.h>

namespace {

TEST(LerpHelper, MovesOverOneUnitOfTimeAndStays) {
    Kvo::LerpHelper lerp;
    EXPECT_EQ(lerp.Value(), 0.0f);
    lerp.SetTarget(10, 20);
    EXPECT_EQ(lerp.Value(), 0.0f);  // setting a target does not move the value
    EXPECT_FLOAT_EQ(lerp.Lerp(0.25f), 12.5f);
    float last = 0;
    for (int i = 0; i < 4; ++i) last = lerp.Lerp(0.25f);
    EXPECT_FLOAT_EQ(last, 20.0f);
    EXPECT_FLOAT_EQ(lerp.Value(), 20.0f);
}

TEST(LerpHelper, RestartAndRetarget) {
    Kvo::LerpHelper lerp;
    lerp.SetTarget(0, 100);
    lerp.Lerp(0.5f);
    lerp.SetTarget(lerp.Value(), 0);  // restart from where it stands
    EXPECT_FLOAT_EQ(lerp.Value(), 50.0f);
    EXPECT_FLOAT_EQ(lerp.Lerp(0.5f), 25.0f);
    lerp._target = 100;  // retarget mid-way keeps the progress
    EXPECT_FLOAT_EQ(lerp.Lerp(0), 75.0f);
    EXPECT_FLOAT_EQ(lerp.Lerp(-3), 50.0f);  // progress is limited to [0, 1]
}

TEST(TimerHelper, FiresStrictlyAfterTheIntervalAndKeepsTheRemainder) {
    Kvo::TimerHelper timer(1.0f);
    struct Step {
        float dt;
        bool fires;
        float left;
    };
    const Step steps[] = {{0.75f, false, 0.75f}, {0.75f, true, 0.5f}, {0.5f, false, 1.0f}, {0.25f, true, 0.25f},
                          {3.5f, true, 0.75f}};
    for (const Step& s : steps) {
        EXPECT_EQ(timer.Update(s.dt), s.fires) << s.dt;
        EXPECT_FLOAT_EQ(timer.Time(), s.left) << s.dt;
    }
}

TEST(TimerHelper, ZeroIntervalFiresOnEveryAdvanceInsteadOfGoingNaN) {
    Kvo::TimerHelper timer(0.0f);
    EXPECT_FALSE(timer.Update(0.0f));
    EXPECT_TRUE(timer.Update(0.1f));
    EXPECT_EQ(timer.Time(), 0.0f);
    EXPECT_TRUE(timer.Update(0.1f));
}

}  // namespace
