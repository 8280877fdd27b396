#pragma once
// Recorded input: one JSON object a line, each an event of one frame, in screen pixels of the
// 540 x 960 canvas with the origin at the top-left corner and y pointing down:
//
//   {"frame": 12, "touch": "down", "finger": 0, "x": 270, "y": 800}    down | move | up
//   {"frame": 12, "mouse": "held", "x": 300, "y": 790}                  down | held | up
//   {"frame": 40, "key": "E"}                                           E, M, N, P or Esc, up
//
// Frames count from 1 and never go back. Replaying a recording with the same seed and content
// plays the same game.
//
// A recording is bounded as no player's comes near: at most kMaxScriptEvents events in all (hours
// of a finger moving every frame), kMaxScriptEventsPerFrame in one frame, Input::kMaxTouches
// fingers down at once, kMaxScriptLineBytes a line and kMaxScriptBytes a file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/input/input.h"

namespace app {

inline constexpr std::size_t kMaxScriptEvents = 2000000;
inline constexpr int kMaxScriptEventsPerFrame = 1024;
inline constexpr std::size_t kMaxScriptLineBytes = 1024;
inline constexpr std::uintmax_t kMaxScriptBytes = std::uintmax_t{256} << 20;

struct ScriptedEvent {
  long frame = 0;
  engine::InputEvent event;
  friend bool operator==(const ScriptedEvent&, const ScriptedEvent&) = default;
};

/// A line of a recording that cannot be read; the message names the file and the line.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Parses a whole recording; throws ScriptError at the first bad line, or at the first line
/// past one of the bounds above.
std::vector<ScriptedEvent> ParseInputScript(std::istream& in, const std::string& name,
                                            std::size_t maxEvents = kMaxScriptEvents);
std::vector<ScriptedEvent> LoadInputScript(const std::filesystem::path& path);

/// One event as a line of a recording, without the line break.
std::string FormatScriptedEvent(const ScriptedEvent& e);

/// Feeds a recording frame by frame.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptedEvent> events) : events_(std::move(events)) {}
  /// Feeds every event of this frame, in file order.
  void Feed(long frame);
  /// The frame of the last event; 0 for an empty recording.
  [[nodiscard]] long lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

 private:
  std::vector<ScriptedEvent> events_;
  size_t next_ = 0;
};

}  // namespace app
