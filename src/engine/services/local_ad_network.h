#pragma once
// An ad network of our own that stands in for a mobile ad SDK. Loads are answered on a worker
// thread after a delay: wall time in the window, a fixed number of frames headless (the frame
// loop ticks the network, and a tick returns only once the loads due by then have been answered),
// so headless runs stay deterministic. A shown ad is a full-screen overlay (AdOverlay).

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/services/ad_network.h"
#include "engine/services/overlay_style.h"

namespace engine::services {

/// How the network answers: every load succeeds, every load fails with an error, or no load is
/// ever answered (a network that hangs).
enum class AdFill { kFill, kFail, kSilent };

/// "fill", "fail" or "silent"; nothing for any other text.
[[nodiscard]] std::optional<AdFill> ParseAdFill(std::string_view text);

class LocalAdNetwork final : public AdNetwork {
 public:
  /// The network's published sample units start with this; their ads are marked as test ads.
  static constexpr std::string_view kTestUnitPrefix = "lan-unit-test/";

  struct Settings {
    AdFill fill = AdFill::kFill;
    /// Count delays in frames (headless) rather than in wall time (the window).
    bool frameClock = false;
    std::chrono::milliseconds loadDelay{1500};
    long loadFrames = 90;  // 1.5 s at 60 frames a second
    /// Length of a video; an interstitial can be closed after interstitialCloseAfter.
    float videoSeconds = 5;
    float interstitialCloseAfter = 2;
    /// Shared with the game, which fills it in as its scene is built.
    std::shared_ptr<const OverlayStyle> style;
  };

  explicit LocalAdNetwork(Settings settings);
  /// Stops the worker; loads not answered by then are dropped unanswered.
  ~LocalAdNetwork() override;
  LocalAdNetwork(const LocalAdNetwork&) = delete;
  LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

  void Initialize(std::function<void()> onComplete) override;
  void Load(AdFormat format, std::string adUnitId, LoadCallback done) override;

  /// The frame loop calls this once per frame, before the main-thread queue runs. With the frame
  /// clock it answers every load due by `frame` before it returns.
  void Tick(long frame) override;

  [[nodiscard]] const Settings& settings() const { return settings_; }
  /// Loads asked for so far (tests and logs).
  [[nodiscard]] int loadCount() const;

 private:
  struct Job {
    std::chrono::steady_clock::time_point dueTime;
    long dueFrame = 0;
    std::function<void()> answer;
  };
  void Post(std::function<void()> answer, long delayFrames, std::chrono::milliseconds delay);
  [[nodiscard]] bool DueLocked(const Job& job) const;
  void WorkerLoop();

  Settings settings_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // the worker waits on it
  std::condition_variable idle_;  // a tick waits on it
  std::deque<Job> jobs_;
  long frame_ = 0;
  bool busy_ = false;  // the worker is running an answer
  bool stop_ = false;
  int loads_ = 0;
  std::thread worker_;
};

}  // namespace engine::services
