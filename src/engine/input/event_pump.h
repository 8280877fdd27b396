#pragma once
// Reads the platform's events once per frame: the quit request and focus changes are returned,
// touches, mouse and keys go to Input. Without a window there are no events, only the quit
// request that a signal (Ctrl+C, a kill, a closed terminal) makes, at any time since the
// signals' handlers were installed (engine/core/quit_signal.h).

#include <algorithm>
#include <vector>

namespace engine {

struct FrameEvents {
  bool quitRequested = false;
  /// Focus changes in the order they came: false for lost, true for gained.
  std::vector<bool> focusChanges;
};

class Window;

class EventPump {
 public:
  /// `window` is nullptr for a headless run.
  explicit EventPump(Window* window);
  ~EventPump();
  EventPump(const EventPump&) = delete;
  EventPump& operator=(const EventPump&) = delete;

  /// Ages last frame's input, then reads the frame's events.
  FrameEvents Poll();
  /// While false (a replay), the platform's touches, mouse and keys are read and dropped.
  void setFeedsInput(bool feeds) { feedsInput_ = feeds; }

 private:
  [[nodiscard]] bool Ignored(int finger) const {
    return std::find(ignoredFingers_.begin(), ignoredFingers_.end(), finger) !=
           ignoredFingers_.end();
  }

  Window* window_;
  bool feedsInput_ = true;
  // Presses that came down in a letterbox bar; their moves and release are dropped too.
  bool mouseIgnored_ = false;
  std::vector<int> ignoredFingers_;
};

}  // namespace engine
