#pragma once
// Callbacks handed over from other threads (the ad network answers on its own) and run later on
// the main thread, in the order they were queued.

#include <mutex>
#include <vector>

#include "engine/core/inline_function.h"

namespace engine {

class MainThreadQueue {
 public:
  /// Room for what an ad's answer carries: its slot, the ad and an error.
  using Action = InlineFunction<void(), 128>;

  MainThreadQueue();
  /// Any thread.
  void Enqueue(Action action);
  /// Main thread: runs what was queued before the call; callbacks queued while running wait for
  /// the next call, so a callback that queues another cannot starve the frame.
  void RunPending();
  [[nodiscard]] bool Empty() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Action> pending_;
  std::vector<Action> batch_;  // trades its room with pending_ at every run
  bool inRun_ = false;
};

}  // namespace engine
