/*
 * Keeps one rewarded ad and matches it to one pending request. Take files the request with flags
 * for whether it wants a showing and whether it has been answered; LoadRewardedAd, OnLoaded and
 * ShowHeld then fetch the ad and play it. The ad's callbacks pass through OnMain to OnReward,
 * OnClosed and OnShowFailed, which ignore events of an ad no longer held. A close or a failed show
 * starts the next load. The slot must be owned by a shared_ptr, because callbacks reach it through
 * weak_from_this.
 */
#include "game/services/ad_video_reward.h"

#include "engine/core/log.h"
#include "game/services/ad_load.h"

namespace game {

using engine::services::AdError;
using engine::services::FullScreenAd;

AdVideoReward::AdVideoReward(std::string adUnitId, engine::services::AdNetwork* network,
                             engine::MainThreadQueue& queue)
    : _adUnitId(std::move(adUnitId)), network_(network), queue_(&queue) {}

AdVideoReward::~AdVideoReward() {
  if (_rewardedAd) _rewardedAd->Destroy();
}

void AdVideoReward::OnMain(std::function<void(AdVideoReward&)> step) {
  // The queued step holds the slot weakly, so a step still waiting when the slot is destroyed is
  // dropped instead of keeping it alive.
  queue_->Enqueue([self = weak_from_this(), step = std::move(step)] {
    if (auto slot = self.lock()) step(*slot);
  });
}

void AdVideoReward::Take(std::shared_ptr<VideoRequest> request, bool show) {
  // Runs before the fields below change, because Answer picks the callback from the old request's
  // pendingIsShow_. Taking the same request again does not answer it; it only restarts its state
  // and its wait.
  if (_videoRequest && _videoRequest != request && !pendingAnswered_) Answer(false);
  _videoRequest = std::move(request);
  pendingIsShow_ = show;
  pendingAnswered_ = false;
  waited_ = 0;
}

void AdVideoReward::Answer(bool status) {
  // The slot is emptied before the callback runs, so the request cannot be answered a second time
  // from here.
  std::shared_ptr<VideoRequest> request = std::move(_videoRequest);
  _videoRequest.reset();
  if (!request) return;
  if (pendingIsShow_)
    request->OnReward(status);
  else
    request->OnVideoLoaded(status);
}

void AdVideoReward::ShowVideo(std::shared_ptr<VideoRequest> request) {
  engine::log::Debug("VunarVideoReward.ShowVideo(request)");
  Take(std::move(request), true);
  if (showing_) return;  // the video on screen pays this request
  if (_rewardedAd && _rewardedAd->CanShow()) {
    ShowHeld();
  } else if (_rewardedAd) {
    // Held but not showable: it will never play, so fetch a fresh one for this request.
    engine::log::Error("rewarded ad failed to show: the held ad cannot be shown");
    LoadRewardedAd();
  } else if (!loading_) {
    LoadRewardedAd();
  }
}

void AdVideoReward::LoadVideo(std::shared_ptr<VideoRequest> request) {
  engine::log::Debug("VunarVideoReward.LoadVideo(request)");
  if (_rewardedAd) {
    request->OnVideoLoaded(true);  // answered through the queue, not within this call
    return;
  }
  Take(std::move(request), false);
  // A load already under way serves this request too: OnLoaded looks at whichever request is
  // pending when it arrives.
  if (!loading_) LoadRewardedAd();
}

void AdVideoReward::Withdraw(const std::shared_ptr<VideoRequest>& request) {
  if (!request || request != _videoRequest) return;
  if (pendingAnswered_)
    _videoRequest.reset();
  else
    Answer(false);
}

void AdVideoReward::LoadRewardedAd() {
  if (_rewardedAd) {
    _rewardedAd->Destroy();
    _rewardedAd.reset();
  }
  engine::log::Debug("Loading the rewarded ad.");
  loading_ = true;
  LoadForSlot(network_, *queue_, engine::services::AdFormat::kRewarded, _adUnitId, weak_from_this(),
              &AdVideoReward::OnLoaded);
}

void AdVideoReward::OnLoaded(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
  loading_ = false;
  if (!ad || error) {
    // Without a network there is nothing to report: the game simply has no ads.
    engine::log::Write(network_ ? engine::log::Level::kError : engine::log::Level::kDebug,
                       "rewarded ad failed to load an ad with error : " +
                           (error ? error->ToString() : std::string()));
    if (ad) ad->Destroy();
    // The failure ends the wait at once, for a show as well as a load; no retry starts until
    // another request comes.
    if (_videoRequest) Answer(false);
    return;
  }
  if (_rewardedAd) _rewardedAd->Destroy();
  _rewardedAd = std::move(ad);
  // The address only identifies the ad and is never dereferenced. Once another ad is held, late
  // events of the old one fail the comparison in the handlers and change nothing.
  const FullScreenAd* key = _rewardedAd.get();
  _rewardedAd->onOpened = [] {};
  _rewardedAd->onClosed = [this_ = weak_from_this(), key] {
    if (auto slot = this_.lock()) slot->OnMain([key](AdVideoReward& s) { s.OnClosed(key); });
  };
  _rewardedAd->onFailedToShow = [this_ = weak_from_this(), key](const AdError& e) {
    if (auto slot = this_.lock())
      slot->OnMain([key, e](AdVideoReward& s) { s.OnShowFailed(key, e); });
  };
  // With nobody waiting, as after a timeout or a withdrawal, the ad is simply held for the next
  // request.
  if (!_videoRequest) return;
  if (pendingIsShow_) {
    ShowHeld();
  } else if (!pendingAnswered_) {
    _videoRequest->OnVideoLoaded(true);
    pendingAnswered_ = true;  // it stays pending: a later show takes its place
  }
}

void AdVideoReward::ShowHeld() {
  showing_ = true;
  const FullScreenAd* key = _rewardedAd.get();
  _rewardedAd->Show([this_ = weak_from_this(), key] {
    if (auto slot = this_.lock()) slot->OnMain([key](AdVideoReward& s) { s.OnReward(key); });
  });
}

void AdVideoReward::OnReward(const FullScreenAd* ad) {
  if (ad != _rewardedAd.get() || !_videoRequest) return;
  if (pendingIsShow_) {
    Answer(true);
  } else {
    _videoRequest.reset();  // a load request that the video finds pending has its answer
  }
}

void AdVideoReward::OnClosed(const FullScreenAd* ad) {
  if (ad != _rewardedAd.get()) return;
  showing_ = false;
  // A reward handled earlier has cleared the request through Answer(true), so only an unpaid show
  // is still pending here and hears false.
  if (_videoRequest && pendingIsShow_) Answer(false);  // closed before the end: no reward
  LoadRewardedAd();                                    // a fresh video for the next request
}

void AdVideoReward::OnShowFailed(const FullScreenAd* ad, const AdError& error) {
  if (ad != _rewardedAd.get()) return;
  showing_ = false;
  engine::log::Error("rewarded ad failed to show with error : {}", error.ToString());
  if (_videoRequest && pendingIsShow_) Answer(false);
  LoadRewardedAd();
}

void AdVideoReward::Tick(float unscaledDeltaTime) {
  if (!_videoRequest || pendingAnswered_ || showing_) return;
  waited_ += unscaledDeltaTime;
  // With frames of 0.5 s the twentieth brings waited_ to 10 and the request hears false. The load
  // itself is not cancelled, so its ad can still be held when it arrives.
  if (waited_ < kLoadWaitSeconds) return;
  engine::log::Error("rewarded ad did not load within {} s; the request is answered with false",
                     kLoadWaitSeconds);
  Answer(false);
}

}  // namespace game
