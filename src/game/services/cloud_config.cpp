/*
 * Supplies remote tuning values and checks them when they change. Awake installs the default and
 * starts the fetch; Update compares activation counts and, on a new one, reads the value once for
 * its warning. Without active services, reads fall back to the built-in default.
 */
#include "game/services/cloud_config.h"

#include <cstdint>
#include <limits>

#include "engine/core/log.h"
#include "engine/services/services.h"

namespace game {

void CloudConfig::Awake() {
  _instance = this;
  isApplicationQuitting = false;
  if (auto* services = engine::services::Services::Active()) {
    services->remoteConfig.SetDefaults({{Keys::interstitial_count, kDefaultInterstitialCount}});
    services->remoteConfig.FetchAndActivate();
  }
}

void CloudConfig::Update() {
  auto* services = engine::services::Services::Active();
  if (services == nullptr || services->remoteConfig.activations() == checkedActivations_) return;
  checkedActivations_ = services->remoteConfig.activations();
  (void)HomeCountToOpenInterstitial();  // warns about a bad value
}

engine::services::ConfigValue CloudConfig::GetValue(const std::string& key) const {
  if (auto* services = engine::services::Services::Active())
    return services->remoteConfig.GetValue(key);
  if (key == Keys::interstitial_count)
    return {engine::services::ConfigValue::Source::kDefault, kDefaultInterstitialCount};
  return {};
}

int CloudConfig::HomeCountToOpenInterstitial() {
  const engine::services::ConfigValue value = GetValue(Keys::interstitial_count);
  const std::optional<std::int64_t> count = value.LongValue();
  // The range is checked in 64 bits before the cast: 3000000000 exceeds 2147483647 and -1 is below
  // 0, so both give 5.
  if (count && *count >= 0 && *count <= std::numeric_limits<std::int32_t>::max())
    return static_cast<int>(*count);
  // Remembers the last bad text, so repeated reads stay quiet; unset differs from empty text, so a
  // missing value is reported too.
  if (warnedAbout_ != value.Text()) {
    warnedAbout_ = value.Text();
    engine::log::Warn("remote config: \"{}\" is {}, not a whole number of 0 or more; using {}",
                      Keys::interstitial_count, value.Text().empty() ? "missing" : value.Text(),
                      kDefaultInterstitialCount);
  }
  return kDefaultInterstitialCount;
}

}  // namespace game
