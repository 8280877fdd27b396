/*
 * Guards one list with a mutex; running swaps it out under the lock and calls the batch unlocked,
 * so a callback may enqueue without deadlock.
 */
#include "engine/core/main_thread_queue.h"

namespace engine {

void MainThreadQueue::Enqueue(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(action));
}

void MainThreadQueue::RunPending() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(pending_);
  }
  for (auto& action : batch)
    if (action) action();
}

bool MainThreadQueue::Empty() const {
  std::lock_guard lock(mutex_);
  return pending_.empty();
}

}  // namespace engine
