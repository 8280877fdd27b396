#include "game/services/ad_interstitial.h"

#include "engine/core/log.h"

namespace game {

using engine::services::AdError;
using engine::services::FullScreenAd;

AdInterstitial::AdInterstitial(std::string key_, engine::services::AdNetwork* network,
                               engine::MainThreadQueue& queue)
    : key(std::move(key_)), network_(network), queue_(&queue) {}

AdInterstitial::~AdInterstitial() {
  Dispose();
}

void AdInterstitial::Dispose() {
  if (_interstitialAd) _interstitialAd->Destroy();
  _interstitialAd.reset();
}

void AdInterstitial::LoadInterstitialAd() {
  Dispose();
  engine::log::Debug("Loading the interstitial ad.");
  auto answer = [self = weak_from_this(), queue = queue_](std::shared_ptr<FullScreenAd> ad,
                                                          std::optional<AdError> error) {
    queue->Enqueue([self, ad = std::move(ad), error = std::move(error)]() mutable {
      if (auto slot = self.lock())
        slot->OnLoaded(std::move(ad), std::move(error));
      else if (ad)
        ad->Destroy();
    });
  };
  if (network_ == nullptr) {
    answer(nullptr, AdError{0, "there is no ad network"});
    return;
  }
  network_->Load(engine::services::AdFormat::kInterstitial, key, std::move(answer));
}

void AdInterstitial::OnLoaded(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
  if (!ad || error) {
    // Without a network there is nothing to report: the game simply has no ads.
    engine::log::Write(network_ ? engine::log::Level::kError : engine::log::Level::kDebug,
                       "interstitial ad failed to load an ad with error : " +
                           (error ? error->ToString() : std::string()));
    if (ad) ad->Destroy();
    return;
  }
  _interstitialAd = std::move(ad);
  const FullScreenAd* held = _interstitialAd.get();
  auto reload = [self = weak_from_this(), queue = queue_, held] {
    queue->Enqueue([self, held] {
      if (auto slot = self.lock()) slot->Reload(held);
    });
  };
  _interstitialAd->onClosed = reload;
  _interstitialAd->onFailedToShow = [reload](const AdError&) { reload(); };
}

void AdInterstitial::Reload(const FullScreenAd* ad) {
  if (ad == _interstitialAd.get()) LoadInterstitialAd();
}

void AdInterstitial::Show() {
  if (!_interstitialAd || !_interstitialAd->CanShow()) {
    engine::log::Error("Interstitial ad is not ready yet.");
    return;
  }
  engine::log::Debug("Showing interstitial ad.");
  _interstitialAd->Show({});
}

}  // namespace game
