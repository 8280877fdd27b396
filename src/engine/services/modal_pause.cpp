/*
 * Counts live pauses in one static, so overlapping holders can end in any order.
 */
#include "engine/services/modal_pause.h"

#include "engine/core/time.h"

namespace engine::services {

ModalPause::ModalPause() {
  if (count_++ == 0) saved_ = Time::timeScale();
  Time::setTimeScale(0);
}

ModalPause::~ModalPause() {
  if (--count_ == 0) Time::setTimeScale(saved_);
}

}  // namespace engine::services
