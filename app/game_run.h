#pragma once
// One run of the game as the command line asks for it: the scene from the content folder, the
// frame loop until the frame limit or a quit, recorded or replayed input, and the summary of how
// the run ended. main() and the integration tests both run the game through here.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "app/options.h"
#include "app/stress.h"

namespace engine {
class AudioDevice;
class Window;
}  // namespace engine

namespace app {

struct RunResult {
  long frames = 0;
  std::uint32_t seed = 0;
  bool screenshotsOk = true;
  // The game as the run ended; all zero for the gallery.
  int kills = 0;  // units killed by the hero's side
  long gold = 0;  // the hero's gold at exit
  int heroDeaths = 0;
  int unitsAlive = 0;
  int portalLevel = 0;
  int dungeonsCleared = 0;
  int dungeonDeaths = 0;
  int revives = 0;
  int corpsesTamed = 0;
  int minions = 0;  // the hero's ordinary minions alive at exit
  int maxPortalLevel = 0;
  int saveErrors = 0;       // saves that could not be written
  int analyticsErrors = 0;  // analytics events that could not be written to their file
  int recordErrors = 0;     // writes of the recording that failed
  int itemsOwned = 0;
  int upgrades = 0;    // levels bought for the items owned
  int companions = 0;  // companion kinds obtained
  long goldSpent = 0;  // by the autoplayer
  /// The autoplayer's longest stretch of game time without progress, in seconds; only with it.
  std::optional<double> longestIdleS;
  /// StateHash of the world as the run ended: equal in two runs, on any build, of the same game.
  std::uint64_t stateHash = 0;
  /// The measurements of a --stress run.
  std::optional<StressFigures> stress;
};

class FrameLoop;

/// One run, made ready to play: the window, the sound, the scene from the content folder and the
/// frame loop with recorded or scripted input. Broken content throws engine::ContentError, a
/// broken recording ScriptError. `heap` counts allocations for the stress figures; without it
/// they report none.
class GameRun {
 public:
  GameRun(const Options& options, const HeapCounter& heap = {});
  ~GameRun();
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  /// The loop that plays the run (its Run() plays it to the end).
  [[nodiscard]] FrameLoop& loop();
  /// Ends the run where the loop has not (the focus-loss notice first), closes the scene and
  /// returns how the run ended.
  RunResult Finish();

 private:
  class StressFolder;
  struct Session;
  RunResult result_;
  std::unique_ptr<StressFolder> stressFolder_;
  std::filesystem::path content_;
  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::AudioDevice> audio_;
  std::unique_ptr<Session> session_;
};

/// Plays a whole run. A replay without a frame limit ends with the last frame of its recording.
/// A quit signal during start-up ends it before its first frame, with no frame played.
RunResult RunGame(const Options& options, const HeapCounter& heap = {});

/// The report that --report writes.
nlohmann::json ReportJson(const RunResult& result);

}  // namespace app
