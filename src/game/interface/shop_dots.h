#pragma once
// The dots on the HUD's Hero and Pets buttons: each shows while its window offers something the
// player can take now (an item to buy or upgrade; a companion to get or level up). The interface
// system asks those windows' own rules and tells the dots.

#include "engine/scene/game_object.h"

namespace game {

class ShopDots : public engine::BehaviourOf<ShopDots> {
 public:
  engine::Ref<engine::GameObject> hero;
  engine::Ref<engine::GameObject> pets;

  /// Shows the Hero dot while the hero window offers something, the Pets dot while the companion
  /// window does.
  void Follow(bool heroOffers, bool petsOffer);

 protected:
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(hero);
    map.Remap(pets);
  }
};

}  // namespace game
