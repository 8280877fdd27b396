/*
 * Keeps a list of pending review prompts and moves each one on by at most one stage per frame.
 * Request only queues a record; Update walks the list and drops a record when Step returns false.
 * Step tells the stage from which operation pointers are set, so there is no separate state number
 * to keep in line.
 */
#include "game/services/review_controller.h"

#include "engine/core/log.h"
#include "engine/services/services.h"
#include "game/services/analytics.h"

namespace game {

void ReviewController::Start() {
  if (auto* services = engine::services::Services::Active()) _reviewManager = &services->review;
}

void ReviewController::Request(int currentLevel) {
  engine::log::Debug("Request Review {}", currentLevel);
  // Level 4 queues a prompt, level 5 leaves a remainder of 1 and stops here; level 0 passes too.
  if (currentLevel % StageForReview != 0) return;
  routines_.push_back({currentLevel, nullptr, nullptr});
}

void ReviewController::RequestStatic(int currentLevel) {
  if (Instance) Instance->Request(currentLevel);
}

void ReviewController::Update() {
  // A routine's first step runs on the frame after its request, like a resumed coroutine.
  for (size_t i = 0; i < routines_.size();) {
    // The index advances only when the routine stays, because erasing moves the next one into this
    // place.
    if (Step(routines_[i]))
      ++i;
    else
      routines_.erase(routines_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

bool ReviewController::Step(Routine& r) {
  if (_reviewManager == nullptr) return false;  // no store: nothing to prompt
  if (!r.request) {
    r.request = _reviewManager->RequestReviewFlow();
    return true;
  }
  if (!r.request->isDone) return true;
  if (!r.launch) {
    if (r.request->error != 0 || !r.request->result) return false;
    _playReviewInfo = r.request->result;
    r.launch = _reviewManager->LaunchReviewFlow(*_playReviewInfo);
    return true;
  }
  if (!r.launch->isDone) return true;
  _playReviewInfo.reset();
  if (r.launch->error == 0) Analytics::ReviewRequested(r.level);
  return false;
}

}  // namespace game
