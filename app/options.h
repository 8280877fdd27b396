#pragma once
// The command line of the game.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/services/local_ad_network.h"

namespace app {

/// The most monsters --stress plays: many times what the benchmarks measure, and within what a
/// level may hold, so that no command line makes start-up take gigabytes.
inline constexpr int kMaxStress = 20000;

struct ScreenshotRequest {
  long frame = 0;  // 1 is the first frame
  std::filesystem::path path;
};

struct Options {
  bool headless = false;
  bool gallery = false;               // show the gallery of our art instead of the game
  bool debugUi = false;               // the debug panel: currency shop, free heals, dismissal
  bool showFps = false;               // the frame-time readout
  bool autoplay = false;              // a scripted player drives the game's input
  std::optional<long> frames;         // run forever when absent
  std::optional<std::uint32_t> seed;  // a fresh one per run when absent
  std::filesystem::path dataDir;      // empty: the default folder
  std::filesystem::path contentDir;   // empty: the game's own content folder
  engine::log::Level logLevel = engine::log::Level::kInfo;
  std::vector<ScreenshotRequest> screenshots;
  std::filesystem::path reportPath;  // empty: no report
  /// Log the report as one line ("report {...}") every this many frames.
  std::optional<long> reportEvery;
  std::filesystem::path recordPath;  // empty: no recording
  std::filesystem::path replayPath;  // empty: the player's own input
  engine::services::AdFill ads = engine::services::AdFill::kFill;
  float adSeconds = 5;  // length of a rewarded video
  /// Play the stress dungeon with this many monsters instead of the home location.
  std::optional<int> stress;
  /// The full scan of every unit for targets instead of the grid (the same results, slower).
  bool naiveTargets = false;
  /// Print the economy of the portal levels first to last instead of playing.
  bool economy = false;
  std::pair<int, int> economyLevels{1, 50};
  bool economyJson = false;  // else CSV
  /// Check the content folder (empty: the one the game would play) and list its faults instead
  /// of playing.
  std::optional<std::filesystem::path> checkContent;
};

struct ParseResult {
  std::optional<Options> options;  // absent: stop with exitCode
  int exitCode = 0;                // 0 for --help, 2 for a wrong command line
  std::string message;             // what to print (usage, or the error and the usage)
};

ParseResult ParseOptions(int argc, const char* const* argv);

}  // namespace app
