/*
 * Drives a countdown timer with hand-picked time steps and checks the value left, how often the
 * finish callback runs and whether the timer is then paused. An update takes the step off the
 * value, calls the tick hook, and finishes only if the value is still not above zero. Finishing
 * runs the callback first and then chooses between restarting and stopping, so a callback can
 * still change the outcome.
 */
#include "game/frame/timer.h"

#include <gtest/gtest.h>

namespace game {
namespace {

struct Case {
  const char* name;
  bool resetOnFinish;
  float valueAfter;
  bool pausedAfter;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class TimerFinish : public testing::TestWithParam<Case> {};

TEST_P(TimerFinish, HalfStepsFinishOnceThenRestartOrStop) {
  int finished = 0;
  Timer t(1, [&] { ++finished; }, false, GetParam().resetOnFinish);
  // Halves are exact in float, so 1 - 0.5 - 0.5 is exactly 0 and the second step must finish.
  t.Update(0.5f);
  EXPECT_FLOAT_EQ(t.TimerValue(), 0.5f);
  EXPECT_EQ(finished, 0);
  t.Update(0.5f);
  EXPECT_EQ(finished, 1);
  EXPECT_FLOAT_EQ(t.TimerValue(), GetParam().valueAfter);
  EXPECT_EQ(t.Paused(), GetParam().pausedAfter);
  t.Update(0.25f);  // a stopped timer stays at 0; a restarted one runs on
  EXPECT_EQ(finished, 1);
}

INSTANTIATE_TEST_SUITE_P(Timer, TimerFinish,
                         testing::Values(Case{"Resets", true, 1.0f, false},
                                         Case{"Stops", false, 0.0f, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Timer, TickThatAddsTimePreventsTheFinish) {
  int finished = 0;
  Timer t(1, [&] { ++finished; });
  // The step leaves 1 - 1.5 = -0.5 and the hook lifts it to 0.5, so the finish check has to come
  // after the hook.
  t.OnTick = [](Timer& self) { self.TimerValue(self.TimerValue() + 1); };
  t.Update(1.5f);
  EXPECT_EQ(finished, 0);
  EXPECT_FLOAT_EQ(t.TimerValue(), 0.5f);
}

TEST(Timer, FinishCallbackThatResetsLeavesItRunningAtFullDuration) {
  // The lambda is built before the timer exists, so it goes through a pointer that must be set
  // before the first update.
  Timer* self = nullptr;
  Timer t(2, [&] { self->Reset(); });
  self = &t;
  t.Update(2);
  EXPECT_FALSE(t.Paused());
  EXPECT_FLOAT_EQ(t.TimerValue(), 2);
}

TEST(Timer, FinishCallbackCanTurnOnResetOnFinish) {
  Timer* self = nullptr;
  Timer t(1, [&] { self->ResetOnFinish(true); });
  self = &t;
  // The flag has to be read after the callback; read earlier, the timer would stop at 0 instead of
  // restarting at 1.
  t.Update(1);
  EXPECT_FALSE(t.Paused());
  EXPECT_FLOAT_EQ(t.TimerValue(), 1);
}

TEST(Timer, PausedTimerIgnoresUpdatesButFinishStillFires) {
  int finished = 0, ticks = 0;
  Timer t(1, [&] { ++finished; }, true);
  t.OnTick = [&](Timer&) { ++ticks; };
  t.Update(5);
  EXPECT_FLOAT_EQ(t.TimerValue(), 1);
  EXPECT_EQ(finished + ticks, 0);
  t.Finish();
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(t.Finished());
}

TEST(Timer, ZeroDurationFinishesOnFirstUpdateAndProgressRuns0To1) {
  int finished = 0;
  Timer zero(0, [&] { ++finished; });
  zero.Update(0);
  EXPECT_EQ(finished, 1);

  Timer t(4);
  EXPECT_FLOAT_EQ(t.GetProgress(), 0);
  t.Update(1);
  EXPECT_FLOAT_EQ(t.GetProgress(), 0.25f);
  t.Update(3);
  EXPECT_FLOAT_EQ(t.GetProgress(), 1);
}

}  // namespace
}  // namespace game
