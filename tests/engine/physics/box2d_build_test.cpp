// The parts of Box2D that the game builds in place of its own: the profile timers.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Nothing reads Box2D's step profile; its timers must not read the clock for it.
TEST(Box2DTimerTest, ProfileTimersKeepNoTime) {
  b2Timer timer;
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  EXPECT_EQ(timer.GetMilliseconds(), 0.0f);
  timer.Reset();
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  EXPECT_EQ(timer.GetMilliseconds(), 0.0f);
}

}  // namespace
