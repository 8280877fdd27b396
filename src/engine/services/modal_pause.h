#pragma once
// Game time stands still while something covers the game (a video, a system dialog). Pauses
// nest: the first one keeps the time scale that was set, the last one to end puts it back.

namespace engine::services {

class ModalPause {
 public:
  ModalPause();
  ~ModalPause();
  ModalPause(const ModalPause&) = delete;
  ModalPause& operator=(const ModalPause&) = delete;

  /// Pauses running now.
  [[nodiscard]] static int active() { return count_; }

 private:
  static inline int count_ = 0;
  static inline float saved_ = 1;
};

}  // namespace engine::services
