#pragma once
// The animator on a scene object: plays a shared controller for this one object, shows the current
// frame on the object's SpriteRenderer and tells the object's listeners about the clip events
// that the play head passed.

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/scene/behaviour.h"

namespace engine {

class Scene;

/// A behaviour that also derives from this hears the clip events of the animator on its object.
class AnimationEventListener {
 public:
  virtual ~AnimationEventListener() = default;
  virtual void OnAnimationEvent(std::string_view name) = 0;
};

class Animator final : public BehaviourOf<Animator> {
 public:
  Animator() = default;
  explicit Animator(std::shared_ptr<const AnimatorController> controller);
  /// Listed in the scene: the frame advances every animator without looking for them.
  [[nodiscard]] const void* RegistryKey() const override { return &RegistryKeyOf<Animator>; }

  /// Playback rate of every layer (1: as authored; below 0 plays as 0).
  float speed = 1;
  /// When false, the animator starts over from its defaults after its object was inactive or it
  /// was disabled during an AdvanceAnimators.
  bool keepAnimatorControllerStateOnDisable = false;

  [[nodiscard]] const std::shared_ptr<const AnimatorController>& controller() const {
    return controller_;
  }
  /// Replaces the controller and starts over from its defaults.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  /// Default states at time 0, parameters at their defaults, no pending triggers.
  void Rebind();

  // Parameters by name hash (StringToHash). A hash the controller lacks, or of the other kind, is
  // ignored and reads as 0: figures carry only the parameters their art uses.
  void SetFloat(int hash, float value);
  [[nodiscard]] float GetFloat(int hash) const;
  /// Sets a trigger; it stays set until a transition consumes it or ResetTrigger.
  void SetTrigger(int hash);
  void ResetTrigger(int hash);
  [[nodiscard]] bool IsTriggerSet(int hash) const;

  [[nodiscard]] int layerCount() const { return layerCount_; }
  /// StringToHash of the name of the layer's current state; 0 for a layer that does not exist.
  [[nodiscard]] int GetCurrentStateShortNameHash(int layer) const;
  /// The name of the layer's current state; empty for a layer that does not exist.
  [[nodiscard]] std::string_view GetCurrentStateName(int layer) const;
  /// Seconds of play in the current state, scaled by its speed (not wrapped by loops).
  [[nodiscard]] float GetCurrentStateTime(int layer) const;
  /// The controller's clips in file order; empty without a controller.
  [[nodiscard]] std::span<const AnimationClip> clips() const;

  /// One step of `dt` seconds: per layer, the first transition that holds fires, then time
  /// advances and the current frame is shown; then the listeners hear the events passed, each
  /// once per pass of its clip.
  void Advance(float dt);

 private:
  friend void AdvanceAnimators(Scene& scene, float dt);

  struct LayerState {
    int state = 0;
    float clipTime = 0;     // position in the current pass of the clip
    float stateTime = 0;    // since the state was entered
    bool passStart = true;  // events at clipTime have not fired yet
  };

  struct ParameterValue {
    float number = 0;
    bool trigger = false;
  };

  [[nodiscard]] LayerState& layerState(int i) { return i == 0 ? baseLayer_ : upperLayers_[i - 1]; }
  [[nodiscard]] const LayerState& layerState(int i) const {
    return i == 0 ? baseLayer_ : upperLayers_[i - 1];
  }
  void Enter(LayerState& ls, int state);
  bool Holds(const AnimatorCondition& c) const;
  void StepLayer(const AnimatorLayer& layer, LayerState& ls, float dt,
                 PoolVector<std::string_view>& events);

  // Every figure's animator is read each frame: the first layer's state lies in the animator
  // itself and the parameters in one list, so that a frame touches few places for it. Pooled
  // lists: every monster that comes back copies an animator.
  std::shared_ptr<const AnimatorController> controller_;
  int layerCount_ = 0;
  LayerState baseLayer_;
  PoolVector<LayerState> upperLayers_;       // layers after the first
  PoolVector<ParameterValue> parameters_;    // by parameter index
  bool asleep_ = false;                      // seen inactive or disabled by AdvanceAnimators
  PoolVector<std::string_view> eventsRoom_;  // a frame's events, the room kept between frames
};

/// Advances every active and enabled animator of the scene by `dt`, in scene order. The frame
/// loop calls it once per frame, after the behaviours' updates and before the late updates.
void AdvanceAnimators(Scene& scene, float dt);

}  // namespace engine
