/*
 * Drives a LocalAdNetwork in both of its timings and checks what answer comes back, when, and on
 * which thread. With the frame clock the test is the clock: it calls Load, then Tick with rising
 * frame numbers. Without it the answer follows a wall-clock delay, so the test has to poll. Heard
 * collects the answers for both.
 */
#include "engine/services/local_ad_network.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace engine::services {
namespace {

LocalAdNetwork::Settings Headless(AdFill fill, long loadFrames) {
  LocalAdNetwork::Settings s;
  s.fill = fill;
  s.frameClock = true;
  s.loadFrames = loadFrames;
  return s;
}

// Atomics, because the callback runs on another thread while the test reads the totals. The
// callback keeps a bare pointer to its Heard, which must outlive the last answer.
struct Heard {
  std::atomic<int> ads{0}, errors{0};
  std::atomic<bool> offMainThread{false};
  std::thread::id main = std::this_thread::get_id();
  AdNetwork::LoadCallback Callback() {
    return [this](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
      if (std::this_thread::get_id() != main) offMainThread = true;
      if (ad && !error) ++ads;
      if (error && !error->message.empty()) ++errors;
    };
  }
};

TEST(LocalAdNetwork, HeadlessLoadsAnswerOnTheWorkerAtAFixedFrameByMode) {
  struct Case {
    AdFill fill;
    int ads, errors;
  };
  for (const Case c :
       {Case{AdFill::kFill, 1, 0}, Case{AdFill::kFail, 0, 1}, Case{AdFill::kSilent, 0, 0}}) {
    LocalAdNetwork network(Headless(c.fill, 10));
    Heard heard;
    network.Load(AdFormat::kRewarded, "lan-unit-1/1", heard.Callback());
    for (long frame = 1; frame < 10; ++frame)
      network.Tick(frame);
    EXPECT_EQ(heard.ads + heard.errors, 0) << "not before its frame";
    network.Tick(10);
    EXPECT_EQ(heard.ads, c.ads) << "answered by the time the tick returns";
    EXPECT_EQ(heard.errors, c.errors);
    // A silent network does not run the callback, so the flag stays false for it.
    EXPECT_EQ(heard.offMainThread, c.fill != AdFill::kSilent);
    for (long frame = 11; frame < 400; ++frame)
      network.Tick(frame);
    EXPECT_EQ(heard.ads + heard.errors, c.ads + c.errors) << "answered once";
  }
}

TEST(LocalAdNetwork, InTheWindowLoadsAnswerAfterWallTime) {
  LocalAdNetwork::Settings window;
  window.loadDelay = std::chrono::milliseconds(30);
  LocalAdNetwork network(window);
  Heard heard;
  const auto start = std::chrono::steady_clock::now();
  network.Load(AdFormat::kInterstitial, "lan-unit-1/2", heard.Callback());
  network.Load(AdFormat::kInterstitial, "", heard.Callback());
  // The five-second limit turns a lost answer into a failed count below instead of a hang.
  while (heard.ads + heard.errors < 2 &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
  EXPECT_EQ(heard.ads, 1);
  EXPECT_EQ(heard.errors, 1) << "a load without a unit id fails";
  EXPECT_TRUE(heard.offMainThread);
}

TEST(LocalAdNetwork, ALoadedAdShowsOnceAndNeedsAScene) {
  LocalAdNetwork network(Headless(AdFill::kFill, 1));
  std::shared_ptr<FullScreenAd> ad;
  network.Load(AdFormat::kInterstitial, "lan-unit-1/2",
               [&](std::shared_ptr<FullScreenAd> a, std::optional<AdError>) { ad = std::move(a); });
  // The callback writes a plain pointer, readable here because the tick returns only after the
  // answer.
  network.Tick(1);
  ASSERT_NE(ad, nullptr);
  EXPECT_FALSE(ad->CanShow()) << "no scene to show it in";
  int failures = 0;
  // Set before Show, which reports the failure before it returns.
  ad->onFailedToShow = [&](const AdError&) { ++failures; };
  ad->Show({});
  EXPECT_EQ(failures, 1);
}

}  // namespace
}  // namespace engine::services
