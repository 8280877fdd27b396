#include "game/frame/timer.h"

#include "engine/core/time.h"

namespace game {

Timer::Timer(float maxValue, Action action, bool paused, bool resetOnFinish)
    : maxTimerValue(maxValue),
      timerValue(maxValue),
      _paused(paused),
      _resetOnFinish(resetOnFinish) {
  if (action) OnFinish.push_back(std::move(action));
}

void Timer::Update(float delta) {
  if (_paused) return;
  timerValue -= delta;
  if (OnTick) OnTick(*this);
  // The tick may have added time.
  if (timerValue <= 0) Finish();
}

void Timer::Update() {
  Update(engine::Time::deltaTime());
}

void Timer::Finish() {
  timerValue = 0;
  _paused = true;
  // A copy: a finish callback may add or clear callbacks of this very timer. Most timers have
  // one, whose copy needs no list (and no heap for a small capture).
  if (OnFinish.size() == 1) {
    const Action only = OnFinish.front();
    if (only) only();
  } else {
    const auto callbacks = OnFinish;
    for (const auto& action : callbacks)
      if (action) action();
  }
  // Read now: the callback may have changed it.
  if (_resetOnFinish) {
    _paused = false;
    timerValue = maxTimerValue;
  }
}

void Timer::Reset() {
  timerValue = maxTimerValue;
  _paused = false;
}

}  // namespace game
