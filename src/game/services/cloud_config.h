#pragma once
// The game's remote tuning: installs its defaults with the remote-configuration service as it is
// created and starts a fetch; reads see the default until a fetched value is active. Values are
// checked as soon as they become active, so a bad one is reported at once, not when the game
// first needs it.

#include <optional>
#include <string>

#include "engine/services/remote_config.h"
#include "game/frame/singleton.h"

namespace game {

class CloudConfig : public Singleton<CloudConfig> {
 public:
  struct Keys {
    static constexpr const char* interstitial_count = "interstitial_count";
  };
  static constexpr int kDefaultInterstitialCount = 5;

  /// The value of a key: remote, default, or none.
  [[nodiscard]] engine::services::ConfigValue GetValue(const std::string& key) const;
  /// Returns home between two interstitials; 0 shows none. A remote value that is not a whole
  /// number from 0 to 2^31 - 1 keeps the default, with one warning line per such value.
  [[nodiscard]] int HomeCountToOpenInterstitial();

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::optional<std::string> warnedAbout_;
  int checkedActivations_ = 0;
};

}  // namespace game
