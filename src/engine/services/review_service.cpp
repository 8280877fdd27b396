/*
 * Makes the operations for both review steps and decides whether a launch is held back, answered
 * at once or put to the player. The quota is asked first, so a launch that needs no dialog still
 * uses up a slot.
 */
#include "engine/services/review_service.h"

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/services/review_prompt.h"

namespace engine::services {

std::shared_ptr<ReviewOperation> ReviewService::RequestReviewFlow() {
  auto op = std::make_shared<ReviewOperation>();
  op->isDone = true;
  if (settings_.failRequests)
    op->error = 1;
  else
    op->result = ReviewInfo{++serial_};
  return op;
}

std::shared_ptr<ReviewOperation> ReviewService::LaunchReviewFlow(const ReviewInfo& /*info*/) {
  auto op = std::make_shared<ReviewOperation>();
  if (!quota_.TryTake()) {
    ++heldBack_;
    log::Debug("review prompt held back: {} shown in the last {} days", quota_.recent(),
               ReviewQuota::kPeriodDays);
    op->isDone = true;
    return op;
  }
  Scene* scene = Scene::Active();
  if (!settings_.showPrompt || scene == nullptr) {
    ++launches_;
    lastAnswer_ = "later";
    op->isDone = true;
    return op;
  }
  // The callback shares the operation, so it lives on if the caller drops it. It holds this
  // service by plain pointer, so the service must still exist when the answer comes.
  ReviewPrompt::Open(*scene, settings_.style ? *settings_.style : OverlayStyle{},
                     [this, op](const std::string& answer) {
                       ++launches_;
                       lastAnswer_ = answer;
                       log::Info("review prompt answered: {}", answer);
                       op->isDone = true;
                     });
  return op;
}

}  // namespace engine::services
