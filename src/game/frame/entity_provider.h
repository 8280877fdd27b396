#pragma once
// Names the entity of the unit that a scene object shows.

#include "ecs/entity.h"
#include "engine/scene/game_object.h"

namespace game {

class EntityProvider final : public engine::BehaviourOf<EntityProvider> {
 public:
  ecs::Entity Value;
};

}  // namespace game
