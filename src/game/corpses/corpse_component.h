#pragma once
// The entity of a corpse on the map; it carries nothing else.

#include "engine/scene/object.h"
#include "game/corpses/corpse.h"

namespace game {

struct CorpseComponent {
  engine::Ref<Corpse> value;
};

}  // namespace game
