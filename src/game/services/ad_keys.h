#pragma once
// The ad-unit ids of the build. They are settings of the shipped game, none of them secret, read
// from the content's "settings.json" ("ads"); the test units, which always serve test ads, are
// chosen while the debug switch enableTestAd is on.

#include <filesystem>
#include <string>

namespace game {

struct AdKeys {
  /// The network's application id; it belongs to the app package's configuration.
  static inline std::string androidAppId;
  static inline std::string rewardId;
  static inline std::string interId;
  static inline std::string testRewardId;
  static inline std::string testInterId;

  [[nodiscard]] static const std::string& RewardId();
  [[nodiscard]] static const std::string& InterId();
};

/// The build settings of the services, from the content's "settings.json".
struct ServiceSettings {
  /// The privacy-policy page: an http(s) address for a published game, or empty.
  std::string privacyPolicyUrl;
  /// Or the page shipped in the content folder: a file inside it, named relative to it.
  std::filesystem::path privacyPolicyFile;
};

/// Reads "ads" (app_id, reward_id, inter_id, test_reward_id, test_inter_id) into AdKeys and
/// "privacy_policy_url". Missing keys leave ids empty (loads then fail with a clear error);
/// a key of the wrong type, or a privacy address that is not an http(s) address, is a content
/// error naming the file and the key.
ServiceSettings LoadServiceSettings(const std::filesystem::path& contentFolder);

}  // namespace game
