#pragma once
// A slain monster's remains on the ground, with a button that tames it back as the hero's minion
// and one that strips it of the currencies the monster carried. It vanishes when its time is up.

#include <memory>
#include <string>

#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/units/wallet.h"

namespace game {

class Corpse final : public engine::BehaviourOf<Corpse> {
 public:
  /// The dead unit's id: the name of its definition.
  std::string unitId;
  engine::Ref<engine::ui::Button> tameBtn;
  /// Collects the loot.
  engine::Ref<engine::ui::Button> gemBtn;
  /// Seconds until the corpse vanishes.
  float destroyTimer = 120;
  /// The dead unit's purse, kept after the unit is gone.
  std::shared_ptr<Wallet> wallet;
  int unitLevel = 0;

  // The look, part of the template: the remains and the tame button's picture show the dead kind.
  engine::Ref<engine::SpriteRenderer> body;
  engine::Ref<engine::ui::Image> tameIcon;

 protected:
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(tameBtn);
    map.Remap(gemBtn);
    map.Remap(body);
    map.Remap(tameIcon);
  }
};

}  // namespace game
