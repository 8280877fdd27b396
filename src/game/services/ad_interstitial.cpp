/*
 * Keeps one interstitial ad going round: load, show, and load again once it closes or fails to
 * show. LoadForSlot brings the answer to OnLoaded on the main thread, and the ad's own callbacks
 * go through the same queue to Reload. The slot must be owned by a shared_ptr, since pending work
 * holds it weakly.
 */
#include "game/services/ad_interstitial.h"

#include "engine/core/log.h"
#include "game/services/ad_load.h"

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
  LoadForSlot(network_, *queue_, engine::services::AdFormat::kInterstitial, key, weak_from_this(),
              &AdInterstitial::OnLoaded);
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
  // The ad keeps this callback and the slot keeps the ad, so a strong pointer here would hold both
  // alive for ever. `held` is only compared, never dereferenced.
  auto reload = [self = weak_from_this(), queue = queue_, held] {
    queue->Enqueue([self, held] {
      if (auto slot = self.lock()) slot->Reload(held);
    });
  };
  _interstitialAd->onClosed = reload;
  _interstitialAd->onFailedToShow = [reload](const AdError&) { reload(); };
}

// An event of an ad already replaced or disposed of does not match and is ignored, so it cannot
// throw away a newer ad.
void AdInterstitial::Reload(const FullScreenAd* ad) {
  if (ad == _interstitialAd.get()) LoadInterstitialAd();
}

void AdInterstitial::Show(std::function<void()> onShown) {
  // An early request is not remembered: `onShown` is dropped and no load starts here.
  if (!_interstitialAd || !_interstitialAd->CanShow()) {
    engine::log::Error("Interstitial ad is not ready yet.");
    return;
  }
  engine::log::Debug("Showing interstitial ad.");
  // The network may tell of the opening on its own thread.
  _interstitialAd->onOpened = [queue = queue_, onShown = std::move(onShown)] {
    if (onShown) queue->Enqueue(onShown);
  };
  _interstitialAd->Show({});
}

}  // namespace game
