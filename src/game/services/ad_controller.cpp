/*
 * Sets up the two ad slots on waking and passes requests on to them. Both slots share one network
 * and one queue, so these are settled before either slot is made. Requests that come while a slot
 * does not exist are dropped without an answer.
 */
#include "game/services/ad_controller.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/services/services.h"
#include "game/services/ad_keys.h"

namespace game {

void AdController::Awake() {
  // A controller made for a new game replaces the one that went with the last.
  _instance = this;
  isApplicationQuitting = false;
  if (auto* services = engine::services::Services::Active()) {
    network_ = services->ads.get();
    queue_ = &services->mainThread;
  } else {
    // No network is set on this path, so each interstitial load fails through this queue; Update
    // has to drain it or the answer would never arrive.
    ownQueue_ = std::make_shared<engine::MainThreadQueue>();
    queue_ = ownQueue_.get();
  }
  if (network_ != nullptr) {
    network_->Initialize(
        [queue = queue_] { queue->Enqueue([] { engine::log::Debug("Vunar Started"); }); });
  } else {
    engine::log::Info("no ad network: rewarded videos and interstitials are never shown");
  }
  _adVideoReward = std::make_shared<AdVideoReward>(AdKeys::RewardId(), network_, *queue_);
  _adVideoReward->LoadRewardedAd();
  // The slot must be owned by a shared_ptr before it loads, because the load keeps a
  // weak_from_this() to it.
  _adInterstitial = std::make_shared<AdInterstitial>(AdKeys::InterId(), network_, *queue_);
  _adInterstitial->LoadInterstitialAd();
}

void AdController::Update() {
  if (_adVideoReward) _adVideoReward->Tick(engine::Time::unscaledDeltaTime());
  if (ownQueue_) ownQueue_->RunPending();
}

void AdController::OnDestroy() {
  Singleton::OnDestroy();
  // An interstitial load still under way finds its slot gone and destroys the ad.
  _adVideoReward.reset();
  _adInterstitial.reset();
}

void AdController::ShowVideo(std::shared_ptr<VideoRequest> request) {
  if (_adVideoReward) _adVideoReward->ShowVideo(std::move(request));
}

void AdController::LoadVideo(std::shared_ptr<VideoRequest> request) {
  if (_adVideoReward) _adVideoReward->LoadVideo(std::move(request));
}

void AdController::Withdraw(const std::shared_ptr<VideoRequest>& request) {
  if (_adVideoReward) _adVideoReward->Withdraw(request);
}

void AdController::ShowInterstitial(std::function<void()> onShown) {
  if (_adInterstitial) _adInterstitial->Show(std::move(onShown));
}

}  // namespace game
