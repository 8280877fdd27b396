#pragma once
// What game code calls for a rewarded video: show one (and hear whether it paid) or ask whether
// one is ready. Each call builds a request for the AdController's rewarded slot; with no
// controller (the game is closing) nothing happens and nothing is answered.

#include <functional>
#include <memory>
#include <string>

#include "game/services/video_request.h"

namespace game {

class RewardVideoController {
 public:
  using Callback = std::function<void(bool)>;
  using Action = std::function<void()>;
  /// Names a request once made, so that its caller can withdraw it; empty without a controller.
  using Ticket = std::weak_ptr<VideoRequest>;

  /// Runs `hasVideo` when a video is ready, else `noVideo`; either may be empty.
  class LoadVideoRequest : public VideoRequest {
   public:
    LoadVideoRequest(engine::MainThreadQueue& queue, Action hasVideo, Action noVideo)
        : VideoRequest(queue), hasVideo_(std::move(hasVideo)), noVideo_(std::move(noVideo)) {}
    void OnVideoLoaded(bool status) override;

   private:
    Action hasVideo_, noVideo_;
  };

  /// Runs the callback with whether a video is ready.
  class LoadSingleVideoRequest : public VideoRequest {
   public:
    LoadSingleVideoRequest(engine::MainThreadQueue& queue, Callback callback)
        : VideoRequest(queue), callback_(std::move(callback)) {}
    void OnVideoLoaded(bool status) override;

   private:
    Callback callback_;
  };

  /// Runs the callback with whether the video paid.
  class ShowSingleVideoRequest : public VideoRequest {
   public:
    ShowSingleVideoRequest(engine::MainThreadQueue& queue, Callback callback, std::string rewardId)
        : VideoRequest(queue), callback_(std::move(callback)), rewardId_(std::move(rewardId)) {}
    void OnReward(bool status) override;
    [[nodiscard]] std::string GetID() const override { return rewardId_; }

   private:
    Callback callback_;
    std::string rewardId_;
  };

  /// Runs `videoRewarded` when the video paid, else `videoCanceled`.
  class ShowVideoRequest : public VideoRequest {
   public:
    ShowVideoRequest(engine::MainThreadQueue& queue, Action videoRewarded, Action videoCanceled)
        : VideoRequest(queue),
          videoRewarded_(std::move(videoRewarded)),
          videoCanceled_(std::move(videoCanceled)) {}
    void OnReward(bool status) override;

   private:
    Action videoRewarded_, videoCanceled_;
  };

  /// The revive, the buff and the heal: `callback(true)` once the video has paid.
  static Ticket ShowVideo(Callback callback);
  /// The death window: `callback(true)` when a video can be shown.
  static Ticket LoadVideo(Callback callback);
  static Ticket LoadVideo(Action hasVideo, Action noVideo);
  static Ticket ShowVideo(Action videoRewarded, Action videoCanceled);
  /// The caller no longer wants what it asked for: a request still waiting hears false, and the
  /// video it waits for is not shown for it. Nothing for a request already answered.
  static void Withdraw(const Ticket& ticket);
};

}  // namespace game
