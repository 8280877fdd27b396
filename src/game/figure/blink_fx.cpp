#include "game/figure/blink_fx.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "game/figure/character_rig.h"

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
  const engine::GameObject& self = gameObject();
  // The body flashes, not what it holds: a weapon under a rig's hand keeps its colours, so the
  // blow reads on the one it hits. A figure has one rig: its hands fit on the stack, as every hit
  // adds a flash.
  std::array<const engine::GameObject*, 4> hands{};
  std::size_t handCount = 0;
  std::vector<const engine::GameObject*> moreHands;
  self.ForEachBehaviourInChildren<CharacterRig>(true, [&](const CharacterRig& rig) {
    if (!rig.hand) return;
    if (handCount < hands.size())
      hands[handCount++] = rig.hand.Get();
    else
      moreHands.push_back(rig.hand.Get());
  });
  const auto held = [&](const engine::GameObject& go) {
    const auto under = [&](const engine::GameObject* h) { return go.IsChildOf(*h); };
    return std::any_of(hands.begin(), hands.begin() + static_cast<std::ptrdiff_t>(handCount),
                       under) ||
           std::any_of(moreHands.begin(), moreHands.end(), under);
  };
  std::size_t count = 0;
  self.ForEachBehaviourInChildren<engine::SpriteRenderer>(
      true, [&](const engine::SpriteRenderer&) { ++count; });
  _renderers.reserve(count);
  self.ForEachBehaviourInChildren<engine::SpriteRenderer>(true, [&](engine::SpriteRenderer& r) {
    if (!held(r.gameObject())) _renderers.emplace_back(&r);
  });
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
