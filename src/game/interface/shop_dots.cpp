/*
 * Switches the two dots, calling SetActive only when a dot's state differs and skipping a dot that
 * is not set.
 */
#include "game/interface/shop_dots.h"

namespace game {
namespace {

void Show(const engine::Ref<engine::GameObject>& dot, bool show) {
  if (dot && dot->activeSelf() != show) dot->SetActive(show);
}

}  // namespace

void ShopDots::Follow(bool heroOffers, bool petsOffer) {
  Show(hero, heroOffers);
  Show(pets, petsOffer);
}

}  // namespace game
