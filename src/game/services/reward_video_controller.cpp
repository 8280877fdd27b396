/*
 * Turns game callbacks into video requests and passes them to the AdController. Each entry point
 * builds the request type that fits its callbacks, and Ask hands it over and returns a weak
 * ticket. The answer comes back through OnReward or OnVideoLoaded, which post the callback to the
 * main-thread queue. Withdraw turns a ticket back into its request.
 */
#include "game/services/reward_video_controller.h"

#include <memory>

#include "game/services/ad_controller.h"

namespace game {
namespace {

// Calling an empty std::function throws, so an action the caller left out is skipped.
void Run(const RewardVideoController::Action& action) {
  if (action) action();
}

// Hands the request to the controller's rewarded slot and names it for a later withdrawal.
RewardVideoController::Ticket Ask(AdController& ads, std::shared_ptr<VideoRequest> request,
                                  void (AdController::*ask)(std::shared_ptr<VideoRequest>)) {
  // Taken before the move below, which leaves `request` empty. The ticket is weak and does not
  // keep the request alive.
  RewardVideoController::Ticket ticket = request;
  (ads.*ask)(std::move(request));
  return ticket;
}

}  // namespace

void RewardVideoController::LoadVideoRequest::OnVideoLoaded(bool status) {
  // Copies the actions instead of capturing the request, which may be freed before the queue runs
  // this.
  Post([hasVideo = hasVideo_, noVideo = noVideo_, status] { Run(status ? hasVideo : noVideo); });
}

void RewardVideoController::LoadSingleVideoRequest::OnVideoLoaded(bool status) {
  Post([callback = callback_, status] {
    if (callback) callback(status);
  });
}

void RewardVideoController::ShowSingleVideoRequest::OnReward(bool status) {
  Post([callback = callback_, status] {
    if (callback) callback(status);
  });
}

void RewardVideoController::ShowVideoRequest::OnReward(bool status) {
  Post([rewarded = videoRewarded_, canceled = videoCanceled_, status] {
    Run(status ? rewarded : canceled);
  });
}

RewardVideoController::Ticket RewardVideoController::ShowVideo(Callback callback) {
  AdController* ads = AdController::Instance();
  // The callback is dropped unheard here, so a caller must not wait for an answer after an empty
  // ticket.
  if (ads == nullptr) return {};
  return Ask(*ads, std::make_shared<ShowSingleVideoRequest>(ads->queue(), std::move(callback), ""),
             &AdController::ShowVideo);
}

RewardVideoController::Ticket RewardVideoController::LoadVideo(Callback callback) {
  AdController* ads = AdController::Instance();
  if (ads == nullptr) return {};
  return Ask(*ads, std::make_shared<LoadSingleVideoRequest>(ads->queue(), std::move(callback)),
             &AdController::LoadVideo);
}

RewardVideoController::Ticket RewardVideoController::LoadVideo(Action hasVideo, Action noVideo) {
  AdController* ads = AdController::Instance();
  if (ads == nullptr) return {};
  return Ask(
      *ads,
      std::make_shared<LoadVideoRequest>(ads->queue(), std::move(hasVideo), std::move(noVideo)),
      &AdController::LoadVideo);
}

RewardVideoController::Ticket RewardVideoController::ShowVideo(Action videoRewarded,
                                                               Action videoCanceled) {
  AdController* ads = AdController::Instance();
  if (ads == nullptr) return {};
  return Ask(*ads,
             std::make_shared<ShowVideoRequest>(ads->queue(), std::move(videoRewarded),
                                                std::move(videoCanceled)),
             &AdController::ShowVideo);
}

void RewardVideoController::Withdraw(const Ticket& ticket) {
  // The lock fails for an empty ticket or a request already freed, and then nothing is withdrawn.
  if (std::shared_ptr<VideoRequest> request = ticket.lock())
    if (AdController* ads = AdController::Instance()) ads->Withdraw(request);
}

}  // namespace game
