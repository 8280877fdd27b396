/*
 * Advances the static game clock; the scale in force when a frame begins holds for that whole
 * frame.
 */
#include "engine/core/time.h"

namespace engine {

void Time::BeginFrame(float unscaledDelta) {
  unscaledDelta_ = unscaledDelta;
  delta_ = unscaledDelta * timeScale_;
  time_ += delta_;
  ++frameCount_;
}

void Time::Reset() {
  delta_ = unscaledDelta_ = 0;
  timeScale_ = 1;
  time_ = 0;
  frameCount_ = 0;
  targetFrameRate_ = -1;
}

}  // namespace engine
