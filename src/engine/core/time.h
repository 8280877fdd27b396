#pragma once
// Frame time as the game reads it. The frame loop advances it once per frame; game time moves by a
// fixed step in every mode, so a run is the same in the window and headless.

namespace engine {

class Time {
 public:
  static constexpr float kFixedStep = 1.0f / 60.0f;

  /// Duration of the last frame in game seconds (scaled).
  static float deltaTime() { return delta_; }
  /// Duration of the last frame regardless of the time scale.
  static float unscaledDeltaTime() { return unscaledDelta_; }
  static float timeScale() { return timeScale_; }
  static void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  /// Game seconds since the start (scaled).
  static double time() { return time_; }
  static long frameCount() { return frameCount_; }

  static int targetFrameRate() { return targetFrameRate_; }
  static void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  /// Called by the frame loop at the start of every frame.
  static void BeginFrame(float unscaledDelta);
  /// Back to the state of a fresh start (tests and new runs).
  static void Reset();

 private:
  static inline float delta_ = 0;
  static inline float unscaledDelta_ = 0;
  static inline float timeScale_ = 1;
  static inline double time_ = 0;
  static inline long frameCount_ = 0;
  static inline int targetFrameRate_ = -1;
};

}  // namespace engine
