/*
 * Answers ad requests from a queue of jobs, each stamped with a due time and a due frame.
 * Initialize and Load only queue an answer; the worker thread, or Tick in the web build, takes the
 * due ones out under mutex_ and runs them with the lock released. A successful load hands over a
 * LocalAd, which opens an AdOverlay when shown and forwards its events for as long as the ad
 * lives.
 */
#include "engine/services/local_ad_network.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/core/block_pool.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/services/ad_overlay.h"

namespace engine::services {

std::string AdError::ToString() const {
  return fmt::format("code {}: {}", code, message);
}

std::optional<AdFill> ParseAdFill(std::string_view text) {
  if (text == "fill") return AdFill::kFill;
  if (text == "fail") return AdFill::kFail;
  if (text == "silent") return AdFill::kSilent;
  return std::nullopt;
}

namespace {

// Error codes as ad networks commonly number them.
constexpr int kInvalidRequest = 1;
constexpr int kNoFill = 3;
constexpr int kAlreadyUsed = 4;

// A loaded ad of the local network: shown once, as an overlay in the active scene.
class LocalAd final : public FullScreenAd, public std::enable_shared_from_this<LocalAd> {
 public:
  LocalAd(AdFormat format, AdOverlay::Spec spec, std::shared_ptr<const OverlayStyle> style)
      : format_(format), spec_(spec), style_(std::move(style)) {}
  // Letting go of the last reference while the ad shows takes the overlay down without events, so
  // an owner that wants onClosed must keep the ad until then.
  ~LocalAd() override {
    if (overlay_) overlay_->Dismiss();
  }

  [[nodiscard]] AdFormat format() const override { return format_; }
  [[nodiscard]] bool CanShow() const override {
    return !used_ && !destroyed_ && Scene::Active() != nullptr;
  }

  void Show(std::function<void()> onRewardEarned) override {
    // One code serves each refusal; only the message tells a used ad from a destroyed one or a
    // missing scene.
    if (!CanShow()) {
      if (onFailedToShow)
        onFailedToShow(
            {kAlreadyUsed, used_ ? "the ad has been shown already" : "the ad cannot be shown now"});
      return;
    }
    used_ = true;
    // The overlay keeps these callbacks, so a strong pointer in them would let a showing ad keep
    // itself alive. The ad must be owned by a shared_ptr, or lock() yields null and no event gets
    // through.
    std::weak_ptr<LocalAd> self = weak_from_this();
    AdOverlay::Callbacks callbacks;
    callbacks.onOpened = [self] {
      if (auto ad = self.lock(); ad && ad->onOpened) ad->onOpened();
    };
    callbacks.onRewardEarned = [self, reward = std::move(onRewardEarned)] {
      if (self.lock() && reward) reward();
    };
    callbacks.onClosed = [self] {
      if (auto ad = self.lock(); ad && ad->onClosed) ad->onClosed();
    };
    overlay_ = AdOverlay::Open(*Scene::Active(), spec_, style_ ? *style_ : OverlayStyle{},
                               std::move(callbacks));
  }

  void Destroy() override {
    destroyed_ = true;
    if (overlay_) overlay_->Dismiss();
  }

 private:
  AdFormat format_;
  AdOverlay::Spec spec_;
  std::shared_ptr<const OverlayStyle> style_;
  Ref<AdOverlay> overlay_;
  bool used_ = false;
  bool destroyed_ = false;
};

}  // namespace

LocalAdNetwork::LocalAdNetwork(Settings settings) : settings_(std::move(settings)) {
#ifndef __EMSCRIPTEN__
  worker_ = std::thread([this] { WorkerLoop(); });
#endif
}

// stop_ changes under the lock so that neither waiter can miss it between its check and its sleep.
// The join waits for an answer that is already running.
LocalAdNetwork::~LocalAdNetwork() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  idle_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void LocalAdNetwork::Initialize(std::function<void()> onComplete) {
  Post(std::move(onComplete), 1, std::chrono::milliseconds(0));  // answered at the next tick
}

void LocalAdNetwork::Load(AdFormat format, std::string adUnitId, LoadCallback done) {
  int serial = 0;
  {
    std::lock_guard lock(mutex_);
    serial = ++loads_;
  }
  // The load has been counted by now, so loadCount includes loads that stay unanswered.
  if (settings_.fill == AdFill::kSilent) return;  // a network that never answers
  std::function<void()> answer;
  // Tested before the fill mode, so an empty id gets kInvalidRequest under kFail too.
  if (adUnitId.empty()) {
    answer = [done] { done(nullptr, AdError{kInvalidRequest, "no ad-unit id was given"}); };
  } else if (settings_.fill == AdFill::kFail) {
    answer = [done, adUnitId] {
      done(nullptr, AdError{kNoFill, fmt::format("no ad to show for the unit {}", adUnitId)});
    };
  } else {
    AdOverlay::Spec spec;
    spec.format = format;
    spec.seconds = settings_.videoSeconds;
    spec.closeAfter = format == AdFormat::kRewarded ? 0 : settings_.interstitialCloseAfter;
    spec.testAd = adUnitId.starts_with(kTestUnitPrefix);
    answer = [done, format, spec, style = settings_.style] {
      done(MakePooled<LocalAd>(format, spec, style), std::nullopt);  // ads come all game long
    };
  }
  log::Debug("ad network: load {} of {} answers in {}", serial, adUnitId,
             settings_.frameClock ? fmt::format("{} frames", settings_.loadFrames)
                                  : fmt::format("{} ms", settings_.loadDelay.count()));
  Post(std::move(answer), settings_.loadFrames, settings_.loadDelay);
}

// Both deadlines are stored and DueLocked picks the one that counts. At frame 10 a delay of 90
// frames falls due at frame 100.
void LocalAdNetwork::Post(std::function<void()> answer, long delayFrames,
                          std::chrono::milliseconds delay) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(
        {std::chrono::steady_clock::now() + delay, frame_ + delayFrames, std::move(answer)});
  }
  wake_.notify_all();
}

// Call with mutex_ held, since frame_ is shared between threads.
bool LocalAdNetwork::DueLocked(const Job& job) const {
  return settings_.frameClock ? job.dueFrame <= frame_
                              : job.dueTime <= std::chrono::steady_clock::now();
}

void LocalAdNetwork::Tick(long frame) {
#ifdef __EMSCRIPTEN__
  // The browser runs the game on its one main thread: the answers due by now run here, before
  // the main-thread queue that they post to.
  for (;;) {
    std::function<void()> answer;
    {
      std::lock_guard lock(mutex_);
      frame_ = frame;
      auto due =
          std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return DueLocked(j); });
      if (due == jobs_.end()) return;
      answer = std::move(due->answer);
      jobs_.erase(due);
    }
    // Runs outside the lock because an answer may call Load, which takes the same non-recursive
    // mutex.
    if (answer) answer();
  }
#else
  if (!settings_.frameClock) return;
  std::unique_lock lock(mutex_);
  frame_ = frame;
  wake_.notify_all();
  // busy_ matters because a running answer has already left jobs_. An answer must not wait for the
  // ticking thread, or both would hang.
  idle_.wait(lock, [&] {
    return stop_ || (!busy_ && std::none_of(jobs_.begin(), jobs_.end(),
                                            [&](const Job& job) { return DueLocked(job); }));
  });
#endif
}

int LocalAdNetwork::loadCount() const {
  std::lock_guard lock(mutex_);
  return loads_;
}

void LocalAdNetwork::WorkerLoop() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    // Takes the first due job in posting order, not the one due earliest.
    auto due = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return DueLocked(j); });
    if (due == jobs_.end()) {
      idle_.notify_all();
      if (!settings_.frameClock && !jobs_.empty()) {
        const auto next =
            std::min_element(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) {
              return a.dueTime < b.dueTime;
            })->dueTime;
        // A wake-up of any kind leads back to a fresh search, so a new job with a nearer deadline
        // is noticed.
        wake_.wait_until(lock, next);
      } else {
        wake_.wait(lock);
      }
      continue;
    }
    std::function<void()> answer = std::move(due->answer);
    jobs_.erase(due);
    // Set before the lock is released, so a tick cannot take the emptied queue for finished work.
    busy_ = true;
    lock.unlock();
    if (answer) answer();
    lock.lock();
    busy_ = false;
  }
  // Frees a tick that is still waiting when the worker stops.
  idle_.notify_all();
}

}  // namespace engine::services
