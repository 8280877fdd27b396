#include "game/services/ad_keys.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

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

// A policy page shipped with the game: a plain file inside the content folder, named relative to
// it. Nothing outside the folder (an absolute path, "..", a link leading out) is ever opened, and
// a name with a scheme other than http(s) is refused rather than handed to the system.
std::filesystem::path PolicyFile(const std::filesystem::path& contentFolder,
                                 const std::string& name, const std::string& file) {
  const auto refuse = [&](const std::string& why) {
    return engine::ContentError(
        file, "privacy_policy_url",
        "\"" + name + "\" " + why +
            ": give an http(s) address or a file inside the content folder");
  };
  if (name.find(':') != std::string::npos || name.find('\\') != std::string::npos)
    throw refuse("is neither an http(s) address nor a plain file name");
  const std::filesystem::path relative(name);
  if (relative.is_absolute()) throw refuse("is an absolute path");
  for (const auto& part : relative)
    if (part == "..") throw refuse("leads out of the content folder");
  std::error_code ec;
  const std::filesystem::path root = std::filesystem::canonical(contentFolder, ec);
  const std::filesystem::path page = std::filesystem::canonical(contentFolder / relative, ec);
  if (ec || !std::filesystem::is_regular_file(page)) throw refuse("is not a file of the content");
  // A link inside the folder may still point out of it.
  const auto [rootEnd, pageAt] = std::mismatch(root.begin(), root.end(), page.begin(), page.end());
  if (rootEnd != root.end()) throw refuse("leads out of the content folder");
  return page;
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
  const std::string policy = Text(settings, "privacy_policy_url", file, "");
  if (policy.empty() || engine::services::IsWebAddress(policy)) {
    out.privacyPolicyUrl = policy;
    return out;
  }
  out.privacyPolicyFile = PolicyFile(contentFolder, policy, file);
  return out;
}

}  // namespace game
