#pragma once
// The platform's services for one run: the ad network, analytics, remote configuration, store
// review and the browser. The app builds them for the window or headless and makes them active;
// the game's service objects find them through Active().

#include <filesystem>
#include <memory>

#include "engine/core/main_thread_queue.h"
#include "engine/services/ad_network.h"
#include "engine/services/analytics_sink.h"
#include "engine/services/browser.h"
#include "engine/services/local_ad_network.h"
#include "engine/services/overlay_style.h"
#include "engine/services/remote_config.h"
#include "engine/services/review_service.h"

namespace engine::services {

class Services {
 public:
  struct Settings {
    /// Headless: delays counted in frames, the review prompt answered at once, no browser.
    bool headless = true;
    AdFill adFill = AdFill::kFill;
    float adSeconds = 5;
    /// Where analytics.jsonl is written and remote_config.json read; empty: neither.
    std::filesystem::path dataFolder;
  };

  Services(MainThreadQueue& mainThread, const Settings& settings);
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  /// The services of the running game; nullptr when none (some tests).
  [[nodiscard]] static Services* Active() { return active_; }
  void MakeActive() { active_ = this; }

  /// The frame loop calls this once per frame, before the main-thread queue runs.
  void Tick(long frame);

  MainThreadQueue& mainThread;
  /// Filled in by the game as its scene is built; overlays read it when they open.
  std::shared_ptr<OverlayStyle> style = std::make_shared<OverlayStyle>();
  std::unique_ptr<AdNetwork> ads;
  AnalyticsSink analytics;
  RemoteConfig remoteConfig;
  ReviewService review;
  Browser browser;

 private:
  static inline Services* active_ = nullptr;
};

}  // namespace engine::services
