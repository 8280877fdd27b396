#pragma once
// The hit flash: drives the blink values of every sprite of a figure for a moment, then resets
// them and removes itself. A new hit replaces a running flash with a fresh one.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"
#include "game/frame/timer.h"

namespace game {

class BlinkFX final : public engine::BehaviourOf<BlinkFX> {
 public:
  BlinkFX() = default;
  // The copy's timer must end the copy, not the original.
  BlinkFX(const BlinkFX& other);

  /// The sprite renderers of this object and below it, inactive ones too, taken when it wakes.
  engine::PoolVector<engine::Ref<engine::SpriteRenderer>> _renderers;
  std::string colorKey = "_BlinkColor";
  std::string limitKey = "_BlinkLimit";
  std::optional<Timer> _blinkTimer;

  /// Flashes the sprites in `color` at `limit` for `time` seconds.
  void Blink(engine::Color color, float time, float limit);

 protected:
  void Awake() override;
  void Update() override;
  void OnCloned(const engine::CloneMap& map) override;

 private:
  void Apply(engine::Color color, float limit);
  void End();
  void BindTimer();
};

}  // namespace game
