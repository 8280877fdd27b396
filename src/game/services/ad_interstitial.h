#pragma once
// The interstitial slot: one loaded ad, shown on request and reloaded after it closes or fails to
// show. A failed load is logged and leaves the slot empty. The network may answer on any thread;
// the slot changes only on the main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/main_thread_queue.h"
#include "engine/services/ad_network.h"

namespace game {

class AdInterstitial : public std::enable_shared_from_this<AdInterstitial> {
 public:
  /// `network` may be nullptr: every load then fails.
  AdInterstitial(std::string key, engine::services::AdNetwork* network,
                 engine::MainThreadQueue& queue);
  ~AdInterstitial();
  AdInterstitial(const AdInterstitial&) = delete;
  AdInterstitial& operator=(const AdInterstitial&) = delete;

  void LoadInterstitialAd();
  /// `onShown` runs on the main thread once the ad is on screen; a failed show never runs it.
  void Show(std::function<void()> onShown = {});
  /// Destroys the held ad.
  void Dispose();

  std::shared_ptr<engine::services::FullScreenAd> _interstitialAd;
  std::string key;

 private:
  void OnLoaded(std::shared_ptr<engine::services::FullScreenAd> ad,
                std::optional<engine::services::AdError> error);
  void Reload(const engine::services::FullScreenAd* ad);

  engine::services::AdNetwork* network_;
  engine::MainThreadQueue* queue_;
};

}  // namespace game
