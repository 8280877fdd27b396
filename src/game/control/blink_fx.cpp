#include "game/control/blink_fx.h"

#include <algorithm>

#include "game/control/character_rig.h"

namespace game {

BlinkFX::BlinkFX(const BlinkFX& other)
    : BehaviourOf(other),
      _renderers(other._renderers),
      colorKey(other.colorKey),
      limitKey(other.limitKey),
      _blinkTimer(other._blinkTimer) {
  BindTimer();
}

void BlinkFX::Awake() {
  _renderers.clear();
  // The body flashes, not what it holds: a weapon under a rig's hand keeps its colours, so the
  // blow reads on the one it hits.
  std::vector<const engine::GameObject*> hands;
  for (const auto* rig : gameObject().GetBehavioursInChildren<CharacterRig>(true))
    if (rig->hand) hands.push_back(rig->hand.Get());
  for (auto* r : gameObject().GetBehavioursInChildren<engine::SpriteRenderer>(true)) {
    const bool held = std::any_of(hands.begin(), hands.end(), [&](const engine::GameObject* h) {
      return r->gameObject().IsChildOf(*h);
    });
    if (!held) _renderers.emplace_back(r);
  }
}

void BlinkFX::Blink(engine::Color color, float time, float limit) {
  _blinkTimer.emplace(time, nullptr, false, true);
  BindTimer();
  Apply(color, limit);
}

void BlinkFX::Update() {
  if (_blinkTimer) _blinkTimer->Update();
}

void BlinkFX::OnCloned(const engine::CloneMap& map) {
  for (auto& r : _renderers)
    map.Remap(r);
}

void BlinkFX::Apply(engine::Color color, float limit) {
  for (auto& ref : _renderers)
    if (auto* r = ref.Get()) {
      r->material.SetColor(colorKey, color);
      r->material.SetFloat(limitKey, limit);
    }
}

void BlinkFX::End() {
  Apply({0, 0, 0, 0}, 0);
  // Goes at the end of the frame, so the timer that called us is still there when we return.
  gameObject().DestroyBehaviour(*this);
}

void BlinkFX::BindTimer() {
  if (_blinkTimer) _blinkTimer->OnFinish = {[this] { End(); }};
}

}  // namespace game
