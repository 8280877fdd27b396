#pragma once
// The hit-point bar over a unit: its fill is scaled along x by the share of hit points left, never
// below a tenth while the unit has a maximum.

#include "engine/scene/game_object.h"
#include "engine/ui/text.h"

namespace game {

class HpBar final : public engine::BehaviourOf<HpBar> {
 public:
  /// The fill, whose transform is scaled; its pivot sits at its left edge.
  engine::Ref<engine::GameObject> value;
  /// Nothing writes it.
  engine::Ref<engine::ui::Text> text;

  /// The fill's scale for these hit points: current / max within [0.1, 1], 0.01 for 0 of 0.
  [[nodiscard]] static float Ratio(float current, float max);
  /// Called by the unit whenever its hit points change.
  void Set(float current, float max);

 protected:
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(value);
    map.Remap(text);
  }
};

}  // namespace game
