/*
 * Calls to the animator go through one reference, which Awake fills from the same object; while it
 * is empty, setters do nothing and queries return a fallback. Parameters and triggers are
 * addressed by hash, and the state query compares the same kind of hash, which lets the guarded
 * trigger see that its state already runs. Clip lookups stop at the first match in the
 * controller's order. Clip events arrive from the other side, through Event.
 */
#include "game/figure/improved_animator.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "game/figure/animation_key.h"

namespace game {

void ImprovedAnimator::Awake() {
  _animator = gameObject().GetBehaviour<engine::Animator>();
  if (!_animator) {
    engine::log::Error("ImprovedAnimator on {}: no Animator on the same object", name());
    return;
  }
  _animator->keepAnimatorControllerStateOnDisable = true;
}

engine::Animator* ImprovedAnimator::Animator() const {
  return _animator.Get();
}

void ImprovedAnimator::KeepAnimatorControllerStateOnDisable(bool keep) {
  if (auto* a = Animator()) a->keepAnimatorControllerStateOnDisable = keep;
}

float ImprovedAnimator::FirstClipLength() const {
  const auto* a = Animator();
  return a && !a->clips().empty() ? a->clips().front().length() : 0.0f;
}

// One matching layer is enough, so a state on an upper layer counts while the base layer plays
// something else.
bool ImprovedAnimator::IsPlaying(int hash) const {
  const auto* a = Animator();
  if (!a) return false;
  for (int layer = 0; layer < a->layerCount(); ++layer)
    if (a->GetCurrentStateShortNameHash(layer) == hash) return true;
  return false;
}

bool ImprovedAnimator::AttackPlaying() const {
  return IsPlaying(AnimationKey::Attack);
}

void ImprovedAnimator::SetSpeedParamater(float val) {
  if (auto* a = Animator()) a->SetFloat(AnimationKey::MoveSpeed, val);
}

void ImprovedAnimator::SetDirectionParamater(float val) {
  if (auto* a = Animator()) a->SetFloat(AnimationKey::Direction, val);
}

void ImprovedAnimator::SetAttackTypeParameter(float type) {
  if (auto* a = Animator()) a->SetFloat(AnimationKey::AttackType, type);
}

// The three parameters are set before the trigger, so the attack it starts finds its own values
// rather than the previous attack's.
void ImprovedAnimator::AttackTrigger(int type, float speed, float clip) {
  auto* a = Animator();
  if (!a) return;
  a->SetFloat(AnimationKey::AttackType, static_cast<float>(type));
  a->SetFloat(AnimationKey::AttackSpeed, speed);
  a->SetFloat(AnimationKey::AttackClip, clip);
  a->SetTrigger(AnimationKey::Attack);
}

void ImprovedAnimator::Die() {
  if (auto* a = Animator()) a->SetTrigger(AnimationKey::Death);
}

void ImprovedAnimator::SetTrigger(std::string_view trigger) {
  if (auto* a = Animator()) a->SetTrigger(engine::StringToHash(trigger));
}

// The guard compares the trigger's hash with state names, so it holds back only a trigger named
// like the state it leads to. The text overload has no guard.
void ImprovedAnimator::SetTrigger(int hash) {
  auto* a = Animator();
  if (a && !IsPlaying(hash)) a->SetTrigger(hash);
}

const engine::AnimationClip* ImprovedAnimator::GetClip(std::string_view pref) const {
  const auto* a = Animator();
  if (!a) return nullptr;
  for (const auto& clip : a->clips())
    if (clip.name.find(pref) != std::string::npos) return &clip;
  return nullptr;
}

float ImprovedAnimator::GetClipLength(std::string_view pref) const {
  const auto* clip = GetClip(pref);
  return clip ? clip->length() : 1.0f;
}

ImprovedAnimator::ClipInfo ImprovedAnimator::GetClipInfo(std::string_view name,
                                                         std::string_view eventName) const {
  if (const auto* a = Animator()) {
    for (const auto& clip : a->clips()) {
      std::string lower = clip.name;
      // Taken as unsigned char because tolower is undefined for the negative values that a plain
      // char may hold.
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (lower.find(name) == std::string::npos) continue;
      ClipInfo info{false, 0, clip.name, clip.length()};
      // Event names are matched with their case kept. A clip without the event still ends the
      // search: HasEvent stays false and EventTime 0, beside the clip's real name and length.
      for (const auto& e : clip.events)
        if (e.name.find(eventName) != std::string::npos) {
          info.HasEvent = true;
          info.EventTime = e.time;
          break;
        }
      return info;
    }
  }
  return {false, 0, Error, 0};
}

void ImprovedAnimator::Event(std::string_view eventName) {
  if (eventName != "Die") return;
  engine::log::Debug("DestroyGO");
  // The figure sits right below the unit's root; a figure that is a root itself goes alone.
  engine::Transform* parent = transform().parent();
  (parent ? parent->gameObject() : gameObject()).Destroy();
}

}  // namespace game
