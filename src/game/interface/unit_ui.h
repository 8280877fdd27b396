#pragma once
// The display that floats over every unit: its hit-point bar and a label.

#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "game/interface/hp_bar.h"

namespace game {

class UnitUI final : public engine::BehaviourOf<UnitUI> {
 public:
  engine::Ref<game::HpBar> HpBar;
  /// Nothing uses it.
  engine::Ref<engine::GameObject> spriteCorpse;
  /// Emptied by the unit system every frame.
  engine::Ref<engine::ui::Text> label;

 protected:
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(HpBar);
    map.Remap(spriteCorpse);
    map.Remap(label);
  }
};

}  // namespace game
