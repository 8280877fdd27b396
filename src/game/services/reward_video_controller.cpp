/*
 * Turns the ad controller's answers into calls of the game's own functions. Each static call wraps
 * its callbacks in a shared request tied to the controller's queue and passes it on. When
 * OnVideoLoaded or OnReward is called on that request, it chooses the callback by status and posts
 * it to the queue.
 */
#include "game/services/reward_video_controller.h"

#include <memory>

#include "game/services/ad_controller.h"

namespace game {
namespace {

// Calling an empty std::function throws std::bad_function_call, so an action that was not given is
// skipped.
void Run(const RewardVideoController::Action& action) {
  if (action) action();
}

}  // namespace

void RewardVideoController::LoadVideoRequest::OnVideoLoaded(bool status) {
  // The lambda holds copies of both actions and not a pointer to the request, so the answer can
  // still run after the request is destroyed.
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
  // Exactly one of the two actions is chosen per answer: true picks the first, false the second.
  Post([rewarded = videoRewarded_, canceled = videoCanceled_, status] {
    Run(status ? rewarded : canceled);
  });
}

void RewardVideoController::ShowVideo(Callback callback) {
  if (AdController* ads = AdController::Instance())
    ads->ShowVideo(std::make_shared<ShowSingleVideoRequest>(ads->queue(), std::move(callback), ""));
}

void RewardVideoController::LoadVideo(Callback callback) {
  if (AdController* ads = AdController::Instance())
    ads->LoadVideo(std::make_shared<LoadSingleVideoRequest>(ads->queue(), std::move(callback)));
}

void RewardVideoController::LoadVideo(Action hasVideo, Action noVideo) {
  if (AdController* ads = AdController::Instance())
    ads->LoadVideo(
        std::make_shared<LoadVideoRequest>(ads->queue(), std::move(hasVideo), std::move(noVideo)));
}

void RewardVideoController::ShowVideo(Action videoRewarded, Action videoCanceled) {
  if (AdController* ads = AdController::Instance())
    ads->ShowVideo(std::make_shared<ShowVideoRequest>(ads->queue(), std::move(videoRewarded),
                                                      std::move(videoCanceled)));
}

}  // namespace game
