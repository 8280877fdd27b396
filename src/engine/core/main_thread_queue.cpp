#include "engine/core/main_thread_queue.h"

namespace engine {

namespace {
constexpr std::size_t kFirstRoom = 16;
}  // namespace

MainThreadQueue::MainThreadQueue() {
  // Answers come a few at a time: the two lists trade this room and never grow in play.
  pending_.reserve(kFirstRoom);
  batch_.reserve(kFirstRoom);
}

void MainThreadQueue::Enqueue(Action action) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(action));
}

void MainThreadQueue::RunPending() {
  // A callback that runs the queue itself gets a list of its own.
  std::vector<Action> nested;
  std::vector<Action>& batch = inRun_ ? nested : batch_;
  const bool outer = !inRun_;
  inRun_ = true;
  {
    std::lock_guard lock(mutex_);
    batch.swap(pending_);
  }
  try {
    for (auto& action : batch)
      if (action) action();
  } catch (...) {
    batch.clear();
    if (outer) inRun_ = false;
    throw;
  }
  batch.clear();
  if (outer) inRun_ = false;
}

bool MainThreadQueue::Empty() const {
  std::lock_guard lock(mutex_);
  return pending_.empty();
}

}  // namespace engine
