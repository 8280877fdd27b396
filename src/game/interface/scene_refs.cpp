/*
 * Picks a currency's icon by exact, case-sensitive id and returns a reference to the stored
 * pointer, not a copy.
 */
#include "game/interface/scene_refs.h"

namespace game {

const std::shared_ptr<const engine::Sprite>& SceneRefs::WalletSprite(std::string_view id) const {
  if (id == "gold") return gold;
  if (id == "green") return green;
  if (id == "grey") return grey;
  if (id == "orange") return orange;
  return gem;
}

}  // namespace game
