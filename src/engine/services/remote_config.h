#pragma once
// The local remote-configuration service: defaults set by the game, and values fetched from
// "remote_config.json" in the data folder (a JSON object of keys and values) by a fetch that runs
// on a worker thread. Fetched values become active at the next tick after the fetch has read
// them; headless, a tick waits for a running fetch, so the frame that activates is always the same.

#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace engine::services {

struct ConfigValue {
  enum class Source { kStatic, kDefault, kRemote };
  Source source = Source::kStatic;  // static: no value at all
  nlohmann::json value;             // null when there is none

  /// The value as a 64-bit integer: a whole JSON number, or a text holding one. Nothing for any
  /// other value.
  [[nodiscard]] std::optional<std::int64_t> LongValue() const;
  /// The value as it was given (for messages).
  [[nodiscard]] std::string Text() const { return value.is_null() ? "" : value.dump(); }
};

class RemoteConfig {
 public:
  RemoteConfig(std::filesystem::path file, bool frameClock);
  ~RemoteConfig();
  RemoteConfig(const RemoteConfig&) = delete;
  RemoteConfig& operator=(const RemoteConfig&) = delete;

  void SetDefaults(std::map<std::string, nlohmann::json> defaults);
  /// Starts reading the file; nothing changes until a later tick activates what it read.
  void FetchAndActivate();
  /// Main thread, once per frame.
  void Tick();

  [[nodiscard]] ConfigValue GetValue(const std::string& key) const;
  [[nodiscard]] bool fetching() const { return fetch_.valid(); }
  /// Fetches that have become active so far: a reader that keeps the last count it saw knows
  /// when to check its values again.
  [[nodiscard]] int activations() const { return activations_; }

 private:
  std::filesystem::path file_;
  bool frameClock_;
  std::map<std::string, nlohmann::json> defaults_;
  std::map<std::string, nlohmann::json> active_;
  std::future<nlohmann::json> fetch_;
  int activations_ = 0;
};

}  // namespace engine::services
