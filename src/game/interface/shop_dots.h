#pragma once
// The dots on the HUD's Hero and Pets buttons: each shows while its window offers something the
// player can take now (an item to buy or upgrade; a companion to get or level up), by the very
// rules that let those windows' buttons be pressed.

#include "engine/scene/game_object.h"

namespace game {

class Unit;

class ShopDots : public engine::BehaviourOf<ShopDots> {
 public:
  engine::Ref<engine::GameObject> hero;
  engine::Ref<engine::GameObject> pets;

  /// Shows each dot by what `unit` can take now; none without a hero.
  void Follow(const Unit* unit);

 protected:
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(hero);
    map.Remap(pets);
  }
};

}  // namespace game
