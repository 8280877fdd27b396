#include "game/interface/shop_dots.h"

#include "game/interface/germon_window_sub_system.h"
#include "game/interface/player_window_sub_system.h"
#include "game/units/unit.h"

namespace game {
namespace {

void Show(const engine::Ref<engine::GameObject>& dot, bool show) {
  if (dot && dot->activeSelf() != show) dot->SetActive(show);
}

}  // namespace

void ShopDots::Follow(const Unit* unit) {
  // Asked every frame: a few dozen rows, and whatever changed the purse, the items or the kills
  // (a kill, a purchase, a save read, the debug shop) shows at once.
  Show(hero, unit != nullptr && PlayerWindowSubSystem::AnythingToBuy(*unit));
  Show(pets, unit != nullptr && GermonWindowSubSystem::AnythingToLevel(*unit));
}

}  // namespace game
