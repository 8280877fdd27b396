#pragma once
// The rewarded slot: one loaded video at a time, reloaded after every showing, and one pending
// request. The newest request is the one answered, and every request is answered once: a show
// with true when the video paid, false when it was closed early, could not be shown or could not
// be loaded; a show that finds no video ready plays it as soon as the load completes. A request
// that waits longer than kLoadWaitSeconds for a load hears false. The network may answer on any
// thread; the slot's state changes only on the main thread.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/main_thread_queue.h"
#include "engine/services/ad_network.h"
#include "game/services/video_request.h"

namespace game {

class AdVideoReward : public std::enable_shared_from_this<AdVideoReward> {
 public:
  static constexpr float kLoadWaitSeconds = 10;

  /// `network` may be nullptr: every load then fails.
  AdVideoReward(std::string adUnitId, engine::services::AdNetwork* network,
                engine::MainThreadQueue& queue);
  ~AdVideoReward();
  AdVideoReward(const AdVideoReward&) = delete;
  AdVideoReward& operator=(const AdVideoReward&) = delete;

  void ShowVideo(std::shared_ptr<VideoRequest> request);
  void LoadVideo(std::shared_ptr<VideoRequest> request);
  /// If `request` is the pending one, it is let go: answered false unless it has its answer
  /// already, and a load it waits for shows nothing. A video on screen plays on, for nobody.
  void Withdraw(const std::shared_ptr<VideoRequest>& request);
  void LoadRewardedAd();
  /// Main thread, every frame: counts a waiting request's time.
  void Tick(float unscaledDeltaTime);

  [[nodiscard]] bool IsLoaded() const { return _rewardedAd != nullptr; }
  [[nodiscard]] bool loading() const { return loading_; }

  std::shared_ptr<engine::services::FullScreenAd> _rewardedAd;
  std::shared_ptr<VideoRequest> _videoRequest;
  std::string _adUnitId;

 private:
  /// The newest request becomes the pending one; the one it replaces hears false if it has not
  /// been answered yet.
  void Take(std::shared_ptr<VideoRequest> request, bool show);
  /// Answers the pending request and clears it.
  void Answer(bool status);
  void ShowHeld();
  void OnLoaded(std::shared_ptr<engine::services::FullScreenAd> ad,
                std::optional<engine::services::AdError> error);
  void OnReward(const engine::services::FullScreenAd* ad);
  void OnClosed(const engine::services::FullScreenAd* ad);
  void OnShowFailed(const engine::services::FullScreenAd* ad,
                    const engine::services::AdError& error);
  /// Runs `step` on the main thread while this slot lives.
  void OnMain(std::function<void(AdVideoReward&)> step);

  engine::services::AdNetwork* network_;
  engine::MainThreadQueue* queue_;
  bool pendingIsShow_ = false;
  bool pendingAnswered_ = false;
  bool loading_ = false;
  bool showing_ = false;
  float waited_ = 0;
};

}  // namespace game
