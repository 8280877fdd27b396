#pragma once
// A trigger area that remembers whether the hero stands in it.

#include "engine/scene/behaviour.h"

namespace game {

class BattleCollider final : public engine::BehaviourOf<BattleCollider> {
 public:
  bool playerCollision = false;

 protected:
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;
};

}  // namespace game
