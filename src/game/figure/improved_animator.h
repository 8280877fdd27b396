#pragma once
// The game's front end to a figure's animator: names the parameters and triggers the game uses,
// keeps guarded triggers from restarting a state that already plays, finds clips by name, and
// turns the death clip's "Die" event into the removal of the unit's figure.

#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/scene/game_object.h"

namespace game {

class ImprovedAnimator final : public engine::BehaviourOf<ImprovedAnimator>,
                               public engine::AnimationEventListener {
 public:
  struct ClipInfo {
    bool HasEvent = false;
    float EventTime = 0;  // seconds into the clip
    std::string ClipName;
    float ClipLength = 0;  // seconds
  };

  /// The clip name of GetClipInfo's answer when no clip matches.
  static inline const std::string Error = "Error";

  /// The animator on the same object, found when this behaviour wakes.
  engine::Ref<engine::Animator> _animator;

  [[nodiscard]] engine::Animator* Animator() const;
  void KeepAnimatorControllerStateOnDisable(bool keep);
  /// Length of the controller's first clip; 0 when it has none.
  [[nodiscard]] float FirstClipLength() const;

  /// True when the current state of some layer has this short-name hash.
  [[nodiscard]] bool IsPlaying(int hash) const;
  /// A state named "Attack" is current on some layer.
  [[nodiscard]] bool AttackPlaying() const;

  void SetSpeedParamater(float val);
  void SetDirectionParamater(float val);
  void SetAttackTypeParameter(float type);
  /// Sets attack type, speed and clip, then fires "Attack" even while an attack plays.
  void AttackTrigger(int type, float speed, float clip);
  /// Fires "Die", always.
  void Die();
  void SetTrigger(std::string_view trigger);
  /// Fires the trigger unless a state of that hash already plays.
  void SetTrigger(int hash);

  /// The first clip, in the controller's order, whose name contains `pref` (case-sensitive).
  [[nodiscard]] const engine::AnimationClip* GetClip(std::string_view pref) const;
  /// The length of GetClip(pref); 1 when there is none.
  [[nodiscard]] float GetClipLength(std::string_view pref) const;
  /// The first clip whose lower-cased name contains `name` (give it in lower case) and its first
  /// event whose name contains `eventName`; the Error record when no clip matches.
  [[nodiscard]] ClipInfo GetClipInfo(std::string_view name, std::string_view eventName) const;

  /// Called by clip events: "Die" destroys the figure's parent, the unit's root, at the end of
  /// the frame. Other names do nothing.
  void Event(std::string_view eventName);
  void OnAnimationEvent(std::string_view name) override { Event(name); }

 protected:
  void Awake() override;
  void OnCloned(const engine::CloneMap& map) override { map.Remap(_animator); }
};

}  // namespace game
