#include "game/services/ad_keys.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/content_error.h"
#include "engine/core/content_json.h"
#include "engine/services/browser.h"
#include "game/interface/show_debug.h"

namespace game {

const std::string& AdKeys::RewardId() {
  return ShowDebug::ins && ShowDebug::ins->enableTestAd ? testRewardId : rewardId;
}

const std::string& AdKeys::InterId() {
  return ShowDebug::ins && ShowDebug::ins->enableTestAd ? testInterId : interId;
}

namespace {

std::string Text(const nlohmann::json& object, const char* key, const std::string& file,
                 const std::string& where) {
  if (!object.contains(key)) return "";
  const nlohmann::json& value = object.at(key);
  if (!value.is_string()) throw engine::ContentError(file, where + key, "must be a text");
  return value.get<std::string>();
}

}  // namespace

ServiceSettings LoadServiceSettings(const std::filesystem::path& contentFolder) {
  const std::filesystem::path path = contentFolder / "settings.json";
  const std::string file = path.string();
  ServiceSettings out;
  const std::optional<nlohmann::json> read = engine::ReadContentJsonFile(path);
  if (!read) return out;
  const nlohmann::json& settings = *read;
  if (!settings.is_object()) throw engine::ContentError(file, "", "not a JSON object");
  if (settings.contains("ads")) {
    const nlohmann::json& ads = settings.at("ads");
    if (!ads.is_object()) throw engine::ContentError(file, "ads", "must be an object");
    AdKeys::androidAppId = Text(ads, "app_id", file, "ads.");
    AdKeys::rewardId = Text(ads, "reward_id", file, "ads.");
    AdKeys::interId = Text(ads, "inter_id", file, "ads.");
    AdKeys::testRewardId = Text(ads, "test_reward_id", file, "ads.");
    AdKeys::testInterId = Text(ads, "test_inter_id", file, "ads.");
  }
  // privacy_policy_url: the page the privacy window's button opens. A player may press it at any
  // time, so an address that would not be opened (a file, a script, another program's scheme)
  // stops start-up here rather than failing when pressed.
  out.privacyPolicyUrl = Text(settings, "privacy_policy_url", file, "");
  if (settings.contains("privacy_policy_url") &&
      !engine::services::IsWebAddress(out.privacyPolicyUrl))
    throw engine::ContentError(
        file, "privacy_policy_url",
        "\"" + out.privacyPolicyUrl + "\" is not a web address (http:// or https:// and a host)");
  return out;
}

}  // namespace game
