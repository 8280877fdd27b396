/*
 * Reads a JSON object of settings from disk in the background and answers lookups from it, falling
 * back to the defaults the game has set. FetchAndActivate starts the read and keeps its future;
 * Tick collects the result and merges it into the active values, which GetValue consults first.
 * The reading task works on its own copy of the path and hands back a JSON value, so the maps
 * change on the calling thread and need no lock.
 */
#include "engine/services/remote_config.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/core/content_error.h"
#include "engine/core/content_json.h"
#include "engine/core/log.h"
#include "engine/core/storage.h"

namespace engine::services {

std::optional<std::int64_t> ConfigValue::LongValue() const {
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // The bound keeps the cast inside 64 bits, as converting a larger double is undefined. 3.0
    // gives 3, 3.5 gives nothing.
    if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9.0e18)
      return static_cast<std::int64_t>(d);
    return std::nullopt;
  }
  if (value.is_string()) {
    const auto& s = value.get_ref<const std::string&>();
    std::int64_t out = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars stops at the first character it cannot use, so the end check refuses "12px".
    if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return out;
  }
  return std::nullopt;
}

RemoteConfig::RemoteConfig(std::filesystem::path file, bool frameClock)
    : file_(std::move(file)), frameClock_(frameClock) {}

RemoteConfig::~RemoteConfig() {
  // A read still under way is waited out; its result is dropped, since no tick will collect it.
  if (fetch_.valid()) fetch_.wait();
}

void RemoteConfig::SetDefaults(std::map<std::string, nlohmann::json> defaults) {
  defaults_ = std::move(defaults);
}

void RemoteConfig::FetchAndActivate() {
  // The future stays valid until a tick collects it, so a second call before then is ignored.
  if (fetch_.valid() || file_.empty()) return;
#ifdef __EMSCRIPTEN__
  // The browser gives the game no second thread: the file is read at the next tick instead.
  constexpr std::launch kLaunch = std::launch::deferred;
#else
  constexpr std::launch kLaunch = std::launch::async;
#endif
  fetch_ = std::async(kLaunch, [file = file_] {
    nlohmann::json out = {{"values", nlohmann::json::object()}, {"problem", ""}};
    std::optional<std::vector<std::uint8_t>> bytes;
    try {
      bytes = Storage::Read(file);
    } catch (const std::system_error& e) {
      out["problem"] = "cannot be read: " + e.code().message();
      return out;
    }
    // With no bytes and no error, both entries stay empty: the tick counts an activation but
    // changes no value.
    if (!bytes) return out;
    nlohmann::json parsed;
    try {
      // Parsed as content is, so that the warning says where the file goes wrong.
      parsed = ParseContentJson({reinterpret_cast<const char*>(bytes->data()), bytes->size()},
                                file.string());
    } catch (const ContentError& e) {
      const std::string what = e.what();  // "[file] json: not valid JSON: ... line 2, column 5"
      out["problem"] = "is not valid JSON (" + what.substr(what.find("] ") + 2) + ")";
      return out;
    }
    if (!parsed.is_object())
      out["problem"] = "is not a JSON object of keys and values";
    else
      out["values"] = parsed;
    return out;
  });
}

void RemoteConfig::Tick() {
  if (!fetch_.valid()) return;
  // Headless skips this check, so get() blocks until the read ends. A deferred read reports
  // "deferred", not "timeout", and get() then runs it here.
  if (!frameClock_ && fetch_.wait_for(std::chrono::seconds(0)) == std::future_status::timeout)
    return;
  // get() also empties the future, which lets the next fetch start even when this one failed.
  const nlohmann::json result = fetch_.get();
  if (const std::string problem = result.value("problem", ""); !problem.empty()) {
    log::Warn("remote config: {} {}; the defaults stay", file_.string(), problem);
    return;
  }
  // Values are merged: a key that a later file leaves out keeps its earlier fetched value.
  for (const auto& [key, value] : result["values"].items())
    active_[key] = value;
  ++activations_;
  if (!result["values"].empty())
    log::Debug("remote config: {} value(s) active from {}", result["values"].size(),
               file_.string());
}

ConfigValue RemoteConfig::GetValue(const std::string& key) const {
  if (auto it = active_.find(key); it != active_.end())
    return {ConfigValue::Source::kRemote, it->second};
  if (auto it = defaults_.find(key); it != defaults_.end())
    return {ConfigValue::Source::kDefault, it->second};
  return {};
}

}  // namespace engine::services
