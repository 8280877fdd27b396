#pragma once
// Callbacks handed over from other threads (the ad network answers on its own) and run later on
// the main thread, in the order they were queued.

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  /// Any thread.
  void Enqueue(std::function<void()> action);
  /// Main thread: runs what was queued before the call; callbacks queued while running wait for
  /// the next call, so a callback that queues another cannot starve the frame.
  void RunPending();
  [[nodiscard]] bool Empty() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace engine
