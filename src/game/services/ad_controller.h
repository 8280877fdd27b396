#pragma once
// Owns the rewarded and the interstitial slot. As it is created it starts the ad network and the
// first load of each slot, with the ad-unit ids of AdKeys (so the debug switches must exist
// first). It reaches the network and the main-thread queue through the active services; without
// them every load fails, and answers still come on later frames.

#include <functional>
#include <memory>

#include "engine/core/main_thread_queue.h"
#include "engine/services/ad_network.h"
#include "game/frame/singleton.h"
#include "game/services/ad_interstitial.h"
#include "game/services/ad_video_reward.h"
#include "game/services/video_request.h"

namespace game {

class AdController : public Singleton<AdController> {
 public:
  AdController() = default;
  // A copy starts its own slots when it wakes.
  AdController(const AdController& other) : Singleton(other) {}

  std::shared_ptr<AdVideoReward> _adVideoReward;
  std::shared_ptr<AdInterstitial> _adInterstitial;

  void ShowVideo(std::shared_ptr<VideoRequest> request);
  void LoadVideo(std::shared_ptr<VideoRequest> request);
  void Withdraw(const std::shared_ptr<VideoRequest>& request);
  /// Shows the interstitial if one is ready; `onShown` runs on the main thread once it is on
  /// screen, and never when none could show.
  void ShowInterstitial(std::function<void()> onShown = {});

  /// Where the answers of requests go.
  [[nodiscard]] engine::MainThreadQueue& queue() { return *queue_; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::services::AdNetwork* network_ = nullptr;
  engine::MainThreadQueue* queue_ = nullptr;
  std::shared_ptr<engine::MainThreadQueue> ownQueue_;  // without services: run every frame here
};

}  // namespace game
