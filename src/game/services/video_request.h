#pragma once
// A request for a rewarded video, answered through the main-thread queue: its answer never runs
// inside the call that asked, and always on the main thread.

#include <functional>
#include <string>

#include "engine/core/main_thread_queue.h"

namespace game {

class VideoRequest {
 public:
  static constexpr bool STATUS_SUCCESS = true;
  static constexpr bool STATUS_FAILED = false;

  virtual ~VideoRequest() = default;

  /// The video was watched to the end (true) or it will not pay (false).
  virtual void OnReward(bool /*status*/) {}
  /// A video is ready to show (true) or could not be loaded (false).
  virtual void OnVideoLoaded(bool /*status*/) {}
  [[nodiscard]] virtual std::string GetID() const { return "reward id"; }

 protected:
  VideoRequest() = default;
  explicit VideoRequest(engine::MainThreadQueue& queue) : queue_(&queue) {}

  /// Hands an answer to the main thread.
  void Post(std::function<void()> answer) const {
    if (queue_ != nullptr) queue_->Enqueue(std::move(answer));
  }

 private:
  engine::MainThreadQueue* queue_ = nullptr;
};

}  // namespace game
