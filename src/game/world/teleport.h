#pragma once
// A map object that takes the hero and his followers to its exit point.

#include "engine/scene/game_object.h"
#include "game/world/show_button_if_player.h"

namespace game {

class Level;

class Teleport : public engine::BehaviourOf<Teleport, ShowButtonIfPlayer> {
 public:
  /// The exit point.
  engine::Ref<engine::GameObject> to;
  bool free = false;
  /// The level whose children hold the teleport.
  engine::Ref<Level> level;
  /// Switched off for the whole run when set at start.
  bool destroy = false;

  ecs::Entity BuildEntity(ecs::World& world) override;

 protected:
  void OnCloned(const engine::CloneMap& map) override {
    ShowButtonIfPlayer::OnCloned(map);
    map.Remap(to);
  }
};

}  // namespace game
