/*
 * Pins down the rules that callers of the core helpers rely on: random draws, frame time,
 * callbacks queued for the main thread, small callables, logging, vector math and name hashes.
 * Most tests build their own objects, but the shared random generator, the clock and the console
 * log level are global state. The tests that change the clock or the console level set them again
 * at the end, so the tests after them don't run with leftover values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include "engine/core/hash.h"
#include "engine/core/inline_function.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

namespace engine {
namespace {

TEST(Random, IntegerDrawsExcludeMaxAndReachMin) {
  Rng rng(42);
  bool sawMin = false, sawLast = false;
  // The range holds five values, -2 to 2, so 10000 draws from a fixed seed reach both ends for any
  // reasonable generator.
  for (int i = 0; i < 10000; ++i) {
    const int v = rng.Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    sawMin |= v == -2;
    sawLast |= v == 2;
  }
  EXPECT_TRUE(sawMin);
  EXPECT_TRUE(sawLast);
}

TEST(Random, EmptyOrReversedIntegerRangeGivesMin) {
  Rng rng(1);
  EXPECT_EQ(rng.Range(5, 5), 5);
  EXPECT_EQ(rng.Range(5, 2), 5);
}

TEST(Random, FloatDrawsStayWithinBothEnds) {
  Rng rng(7);
  for (int i = 0; i < 10000; ++i) {
    const float v = rng.Range(-0.5f, 0.5f);
    ASSERT_GE(v, -0.5f);
    ASSERT_LE(v, 0.5f);
  }
  EXPECT_EQ(rng.Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, SameSeedSameSequenceAndSharedGeneratorReseeds) {
  Random::InitState(99);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i)
    first.push_back(Random::Range(0, 1000));
  Random::InitState(99);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(Random::Range(0, 1000), first[i]) << i;
  // A separate generator with the same seed must give the same first value, which ties the shared
  // one to the same algorithm.
  Rng other(99);
  EXPECT_EQ(other.Range(0, 1000), first[0]);
}

TEST(Time, DeltaFollowsScaleButUnscaledDoesNot) {
  Time::Reset();
  Time::setTimeScale(0.5f);
  Time::BeginFrame(Time::kFixedStep);
  EXPECT_FLOAT_EQ(Time::deltaTime(), Time::kFixedStep * 0.5f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), Time::kFixedStep);
  Time::setTimeScale(0);
  Time::BeginFrame(Time::kFixedStep);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  // A frame at scale zero still counts: two BeginFrame calls since the reset give 2.
  EXPECT_EQ(Time::frameCount(), 2);
  Time::Reset();
}

TEST(MainThreadQueue, RunsCallbacksFromOtherThreadsInQueueOrder) {
  MainThreadQueue queue;
  std::vector<int> order;
  std::thread producer([&] {
    for (int i = 0; i < 100; ++i)
      queue.Enqueue([&order, i] { order.push_back(i); });
  });
  // Joining first means all 100 callbacks are queued and that no other thread is active when order
  // is read.
  producer.join();
  EXPECT_TRUE(order.empty()) << "nothing runs until the main thread asks";
  queue.RunPending();
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(order[i], i);
}

TEST(MainThreadQueue, CallbackQueuedWhileRunningWaitsForTheNextRun) {
  MainThreadQueue queue;
  int runs = 0;
  queue.Enqueue([&] {
    ++runs;
    // A queue that drained until empty would run this one in the same call and make runs 2 too
    // early.
    queue.Enqueue([&] { ++runs; });
  });
  queue.RunPending();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(queue.Empty());
  queue.RunPending();
  EXPECT_EQ(runs, 2);
}

TEST(InlineFunction, CopiesCallTheirOwnCaptureAndEmptyOnesStayEmpty) {
  using Call = engine::InlineFunction<int(int)>;
  auto shared = std::make_shared<int>(10);
  Call add = [shared, calls = 0](int x) mutable { return *shared + x + calls++; };
  Call copy = add;
  // 10 + 1 + 0 calls is 11, then 10 + 1 + 1 is 12; the copy was taken before either call, so its
  // counter still starts at 0.
  EXPECT_EQ(add(1), 11);
  EXPECT_EQ(add(1), 12) << "a mutable capture keeps its state";
  EXPECT_EQ(copy(1), 11) << "a copy has its own capture";
  // The three owners are the local pointer, the capture in add and the capture in copy.
  EXPECT_EQ(shared.use_count(), 3);
  copy = Call{};
  EXPECT_FALSE(copy);
  EXPECT_EQ(shared.use_count(), 2) << "emptying a callback releases what it captured";
  add = copy;
  EXPECT_EQ(shared.use_count(), 1);

  // Empty sources give an empty callback, which throws when called, as std::function does.
  for (const Call& empty : {Call{}, Call{nullptr}, Call{std::function<int(int)>{}},
                            Call{static_cast<int (*)(int)>(nullptr)}}) {
    EXPECT_FALSE(empty);
    EXPECT_THROW((void)empty(1), std::bad_function_call);
  }
  // The unary plus turns the lambda into a plain function pointer, the non-null counterpart of the
  // null pointer case above.
  const Call twice = +[](int x) { return 2 * x; };
  EXPECT_EQ(twice(4), 8);
}

TEST(Log, CaptureSeesDebugLinesWhateverTheConsoleLevel) {
  log::SetConsoleLevel(log::Level::kOff);
  log::Capture capture;
  log::Debug("save gold: {}", 12);
  log::Error("broken");
  EXPECT_TRUE(capture.Contains("save gold: 12"));
  EXPECT_EQ(capture.Texts(log::Level::kError), std::vector<std::string>{"broken"});
  log::SetConsoleLevel(log::Level::kInfo);
}

// A decode error quoting a fuzzed file once made a 27 KB line.
TEST(Log, ALongLineIsCutAndSaysHowMuchWasLeftOut) {
  log::Capture capture;
  log::Error(std::string(27000, 'x'));
  // The line is kMaxLine + 5 bytes long. Cutting at kMaxLine would split the two-byte é, so the
  // cut moves back one byte and leaves out 2 + 4 = 6.
  log::Error(std::string(log::kMaxLine - 1, 'a') + "\xc3\xa9" + "tail");  // é across the cut
  log::Error("short");
  const auto lines = capture.Texts(log::Level::kError);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(log::kMaxLine, 'x') + "... (26600 more bytes)");
  EXPECT_EQ(lines[1], std::string(log::kMaxLine - 1, 'a') + "... (6 more bytes)");
  EXPECT_EQ(lines[2], "short");
}

TEST(Log, ParsesLevelNames) {
  EXPECT_EQ(log::ParseLevel("debug"), log::Level::kDebug);
  EXPECT_EQ(log::ParseLevel("off"), log::Level::kOff);
  EXPECT_FALSE(log::ParseLevel("loud").has_value());
}

TEST(Math, NormalizingATinyVectorGivesZero) {
  EXPECT_EQ((Vec2{0.000001f, 0}).normalized(), Vec2{});
  EXPECT_NEAR((Vec2{3, 4}).normalized().x, 0.6f, 1e-6f);
}

TEST(Math, EulerRotationAppliesZThenXThenY) {
  // 90 about z takes x to y; then 90 about x takes y to z.
  const Vec3 w = RotationFromEuler({90, 0, 90}) * Vec3{1, 0, 0};
  // With x turned first, the vector would stay on the x axis and end at (0, 1, 0) instead.
  EXPECT_NEAR(w.x, 0.0f, 1e-5f);
  EXPECT_NEAR(w.y, 0.0f, 1e-5f);
  EXPECT_NEAR(w.z, 1.0f, 1e-5f);
}

TEST(Hash, IsStableAndDistinguishesNames) {
  static_assert(StringToHash("Walk") == StringToHash("Walk"));
  EXPECT_NE(StringToHash("Walk"), StringToHash("Idle"));
}

}  // namespace
}  // namespace engine
