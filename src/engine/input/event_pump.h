#pragma once
// Reads the platform's events once per frame: the quit request and focus changes. Without a
// window there are no events, only the quit request that a signal (Ctrl+C) makes.

#include <vector>

namespace engine {

struct FrameEvents {
  bool quitRequested = false;
  /// Focus changes in the order they came: false for lost, true for gained.
  std::vector<bool> focusChanges;
};

class EventPump {
 public:
  explicit EventPump(bool hasWindow);
  ~EventPump();
  EventPump(const EventPump&) = delete;
  EventPump& operator=(const EventPump&) = delete;

  FrameEvents Poll();

 private:
  bool hasWindow_;
};

}  // namespace engine
