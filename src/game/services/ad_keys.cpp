#include "game/services/ad_keys.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "engine/core/content_error.h"
#include "engine/core/content_file.h"
#include "engine/core/content_json.h"
#include "engine/services/browser.h"
#include "game/interface/show_debug.h"

namespace game {

const std::string& AdKeys::RewardId() {
  // Without a ShowDebug instance the shipped id is used. The switch is read on each call, but
  // slots that already exist keep the id they were given.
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
  // A JSON null is not a string either, so it is rejected, unlike an absent key. The prefix
  // completes the reported name: "ads." and "reward_id" give "ads.reward_id".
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
  // A name with a scheme was meant as an address, and it is not one that may be opened; an empty
  // one would open nothing.
  if (name.empty() || name.find(':') != std::string::npos)
    throw engine::ContentError(
        file, "privacy_policy_url",
        "\"" + name + "\" is not a web address (http:// or https:// and a host)");
  if (name.find('\\') != std::string::npos) throw refuse("is not a plain file name");
  // Inside the folder, by name and through any link, as every path a content file names.
  const std::filesystem::path page =
      engine::ResolveContentPath(contentFolder, contentFolder, name, file, "privacy_policy_url");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(page, ec)) throw refuse("is not a file of the content");
  return std::filesystem::absolute(page, ec);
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
  // privacy_policy_url: the page the privacy window's button opens, a web address or a page of
  // the content folder. A player may press it at any time, so anything else stops start-up here.
  const std::string policy = Text(settings, "privacy_policy_url", file, "");
  if (!settings.contains("privacy_policy_url") || engine::services::IsWebAddress(policy)) {
    out.privacyPolicyUrl = policy;
    return out;
  }
  out.privacyPolicyFile = PolicyFile(contentFolder, policy, file);
  return out;
}

}  // namespace game
