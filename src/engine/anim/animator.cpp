#include "engine/anim/animator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/renderer.h"
#include "engine/scene/scene.h"

namespace engine {

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
  SetController(std::move(controller));
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  Rebind();
}

void Animator::Rebind() {
  layerCount_ = 0;
  baseLayer_ = {};
  upperLayers_.clear();
  parameters_.clear();
  if (!controller_) return;
  for (const auto& p : controller_->parameters)
    parameters_.push_back({p.type == AnimatorParameter::Type::kFloat ? p.defaultValue : 0.0f});
  for (const auto& layer : controller_->layers) {
    LayerState ls;
    ls.state = layer.defaultState;
    if (layerCount_ == 0)
      baseLayer_ = ls;
    else
      upperLayers_.push_back(ls);
    ++layerCount_;
  }
}

namespace {
// Gives an index valid for floats_ and triggers_, or -1 without a controller, for an unknown hash
// or for a parameter of the other type. Callers must test for -1 before indexing.
template <class Controller>
int ParameterOfType(const Controller& c, int hash, AnimatorParameter::Type type) {
  if (!c) return -1;
  const int p = c->FindParameter(hash);
  return p >= 0 && c->parameters[p].type == type ? p : -1;
}
}  // namespace

void Animator::SetFloat(int hash, float value) {
  const int p = ParameterOfType(controller_, hash, AnimatorParameter::Type::kFloat);
  if (p >= 0) parameters_[p].number = value;
}

float Animator::GetFloat(int hash) const {
  const int p = ParameterOfType(controller_, hash, AnimatorParameter::Type::kFloat);
  return p >= 0 ? parameters_[p].number : 0.0f;
}

void Animator::SetTrigger(int hash) {
  const int p = ParameterOfType(controller_, hash, AnimatorParameter::Type::kTrigger);
  if (p >= 0) parameters_[p].trigger = true;
}

void Animator::ResetTrigger(int hash) {
  const int p = ParameterOfType(controller_, hash, AnimatorParameter::Type::kTrigger);
  if (p >= 0) parameters_[p].trigger = false;
}

bool Animator::IsTriggerSet(int hash) const {
  const int p = ParameterOfType(controller_, hash, AnimatorParameter::Type::kTrigger);
  return p >= 0 && parameters_[p].trigger;
}

int Animator::GetCurrentStateShortNameHash(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0;
  return controller_->layers[layer].states[layerState(layer).state].shortNameHash;
}

std::string_view Animator::GetCurrentStateName(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return controller_->layers[layer].states[layerState(layer).state].name;
}

float Animator::GetCurrentStateTime(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0;
  return layerState(layer).stateTime;
}

std::span<const AnimationClip> Animator::clips() const {
  if (!controller_) return {};
  return controller_->clips;
}

void Animator::Enter(LayerState& ls, int state) {
  ls.state = state;
  ls.clipTime = 0;
  ls.stateTime = 0;
  // Lets an event at time 0 fire in the step that enters the state.
  ls.passStart = true;
}

bool Animator::Holds(const AnimatorCondition& c) const {
  switch (c.mode) {
    case AnimatorCondition::Mode::kGreater:
      return parameters_[c.parameter].number > c.threshold;
    case AnimatorCondition::Mode::kLess:
      return parameters_[c.parameter].number < c.threshold;
    case AnimatorCondition::Mode::kTrigger:
      return parameters_[c.parameter].trigger;
  }
  return false;
}

void Animator::StepLayer(const AnimatorLayer& layer, LayerState& ls, float dt,
                         PoolVector<std::string_view>& events) {
  auto clipOf = [&](int state) -> const AnimationClip* {
    const int c = layer.states[state].clip;
    return c >= 0 ? &controller_->clips[c] : nullptr;
  };
  for (const auto& t : layer.transitions) {
    if (t.from != AnimatorTransition::kAnyState && t.from != ls.state) continue;
    const AnimationClip* current = clipOf(ls.state);
    if (t.exitTime && current && ls.stateTime < current->length()) continue;
    if (!std::all_of(t.conditions.begin(), t.conditions.end(),
                     [&](const AnimatorCondition& c) { return Holds(c); }))
      continue;
    for (const auto& c : t.conditions)
      if (c.mode == AnimatorCondition::Mode::kTrigger) parameters_[c.parameter].trigger = false;
    Enter(ls, t.to);
    break;
  }

  const AnimatorState& state = layer.states[ls.state];
  const float rate =
      speed * (state.speedParameter >= 0 ? parameters_[state.speedParameter].number : 1.0f);
  const float step = std::max(0.0f, dt * rate);
  ls.stateTime += step;
  const AnimationClip* clip = clipOf(ls.state);
  if (!clip) return;

  // Events fire when the play head reaches their time: in (from, to], or [from, to] at the start
  // of a pass, so an event at 0 fires once per pass too.
  const float length = clip->length();
  float from = ls.clipTime;
  float to = ls.clipTime + step;
  bool inclusive = ls.passStart;
  auto passed = [&](float end) {
    for (const auto& e : clip->events)
      if ((e.time > from || (inclusive && e.time == from)) && e.time <= end)
        events.push_back(e.name);
  };
  while (clip->loop && to >= length) {
    passed(length);
    to -= length;
    from = 0;
    inclusive = true;
  }
  if (!clip->loop) to = std::min(to, length);
  passed(to);
  ls.clipTime = to;
  ls.passStart = false;
}

void Animator::Advance(float dt) {
  if (!controller_) return;
  // Nothing is told before the layers are stepped, so the controller stays while they are: it
  // is held (a count shared by every figure of its kind) only while the listeners hear events.
  const AnimatorController* controller = controller_.get();
  // The room is lent for the call: a listener that advances this animator again gets its own.
  PoolVector<std::string_view> events;
  events.swap(eventsRoom_);
  struct GiveBack {
    PoolVector<std::string_view>& events;
    PoolVector<std::string_view>& room;
    ~GiveBack() {
      events.clear();
      if (room.capacity() < events.capacity()) room.swap(events);
    }
  } giveBack{events, eventsRoom_};
  const std::shared_ptr<const Sprite>* shown = nullptr;  // the clips' own, not counted again
  for (int i = 0; i < layerCount_; ++i) {
    const AnimatorLayer& layer = controller->layers[i];
    LayerState& ls = layerState(i);
    StepLayer(layer, ls, dt, events);
    const int c = layer.states[ls.state].clip;
    if (c < 0) continue;  // a state without a clip leaves the sprite to the layers below
    const AnimationClip& clip = controller->clips[c];
    const auto last = static_cast<long>(clip.frames.size()) - 1;
    shown =
        &clip.frames[std::clamp(static_cast<long>(std::floor(ls.clipTime * clip.fps)), 0L, last)];
  }
  if (auto* renderer = gameObject().GetBehaviour<SpriteRenderer>();
      renderer && shown && *shown && renderer->sprite != *shown)
    renderer->sprite = *shown;

  if (events.empty()) return;
  // Listeners may replace the controller; this one, which holds the events' names, stays alive
  // until they are told.
  const auto keep = controller_;
  // Those on the object now (not going), as listeners may add more; a handful, on the stack.
  std::array<Behaviour*, 16> few{};
  std::vector<Behaviour*> many;
  std::size_t count = 0;
  const GameObject& go = gameObject();
  for (int i = 0; i < go.behaviourCount(); ++i)
    if (Behaviour& b = go.behaviour(i); !b.destroyed()) {
      if (count < few.size())
        few[count] = &b;
      else
        many.push_back(&b);
      ++count;
    }
  for (std::string_view name : events)
    for (std::size_t k = 0; k < count; ++k) {
      Behaviour* b = k < few.size() ? few[k] : many[k - few.size()];
      if (auto* listener = dynamic_cast<AnimationEventListener*>(b); listener && b->enabled)
        listener->OnAnimationEvent(name);
    }
}

namespace {
// Destruction waits for the end of the frame, so an object below a destroyed one still looks
// alive; it should not animate any more.
bool Doomed(const GameObject& go) {
  for (const GameObject* g = &go; g; g = g->parent())
    if (g->destroyed()) return true;
  return false;
}

// How far ahead of the step an animator's object and parameters are asked for.
constexpr std::size_t kAnimatorsObject = 8;

// Every figure's animator lies in memory of its own, with its object and its parameters: what the
// next ones will read is asked for ahead, a link further at each step, so that their waits overlap.
// Always inlined: a call that only asks for memory has no effect that the compiler must keep.
[[gnu::always_inline]] inline void AnimatorsAhead(const PoolVector<Behaviour*>& all,
                                                  std::size_t i) {
  constexpr std::size_t kAnimator = 16, kObject = kAnimatorsObject, kParent = 4;
  if (i + kAnimator < all.size()) {
    const auto* a = reinterpret_cast<const char*>(all[i + kAnimator]);
    for (std::size_t at = 0; at < sizeof(Animator); at += 64)
      __builtin_prefetch(a + at);
  }
  if (i + kObject < all.size()) {
    const auto* go = reinterpret_cast<const char*>(&all[i + kObject]->gameObject());
    __builtin_prefetch(go);
    __builtin_prefetch(go + 64);
    __builtin_prefetch(go + 128);
  }
  if (i + kParent < all.size())
    if (const GameObject* up = all[i + kParent]->gameObject().parent()) __builtin_prefetch(up);
}

}  // namespace

void AdvanceAnimators(Scene& scene, float dt) {
  const auto& all = scene.Registered<Animator>();
  // By index over those there at the start: a clip event may add behaviours, never remove one.
  for (std::size_t i = 0, n = all.size(); i < n; ++i) {
    AnimatorsAhead(all, i);
    if (i + kAnimatorsObject < all.size())
      __builtin_prefetch(
          static_cast<const Animator*>(all[i + kAnimatorsObject])->parameters_.data());
    auto* a = static_cast<Animator*>(all[i]);
    if (a->destroyed() || Doomed(a->gameObject())) continue;
    if (!a->isActiveAndEnabled()) {
      a->asleep_ = true;
      continue;
    }
    if (a->asleep_) {
      a->asleep_ = false;
      if (!a->keepAnimatorControllerStateOnDisable) a->Rebind();
    }
    a->Advance(dt);
  }
}

}  // namespace engine
