#pragma once
// A count-down timer with a finish callback, advanced by its owner once per frame.

#include <functional>
#include <vector>

#include "engine/core/block_pool.h"

namespace game {

class Timer {
 public:
  using Action = std::function<void()>;

  float maxTimerValue = 0;
  float timerValue = 0;
  bool _paused = false;
  bool _resetOnFinish = false;
  /// Called when the timer reaches zero.
  engine::PoolVector<Action> OnFinish;  // pooled: every hit flash makes a timer
  /// Called on every update that is not paused; may change the time left.
  std::function<void(Timer&)> OnTick;

  explicit Timer(float maxValue, Action action = {}, bool paused = false,
                 bool resetOnFinish = false);

  [[nodiscard]] bool Paused() const { return _paused; }
  void Paused(bool paused) { _paused = paused; }
  [[nodiscard]] float MaxTimerValue() const { return maxTimerValue; }
  void MaxTimerValue(float value) { maxTimerValue = value; }
  [[nodiscard]] float TimerValue() const { return timerValue; }
  void TimerValue(float value) { timerValue = value; }
  [[nodiscard]] bool ResetOnFinish() const { return _resetOnFinish; }
  void ResetOnFinish(bool reset) { _resetOnFinish = reset; }
  [[nodiscard]] bool Finished() const { return timerValue <= 0; }

  /// Advances by `delta` seconds.
  void Update(float delta);
  /// Advances by the duration of the last frame.
  void Update();
  /// Ends the timer at once, even while paused.
  void Finish();
  /// Back to the full duration, running.
  void Reset();
  /// 0 at the start, 1 at the end.
  [[nodiscard]] float GetProgress() const { return 1 - timerValue / maxTimerValue; }
};

}  // namespace game
