#pragma once
// A map object whose button fires the events its map's author named (an "events" property).

#include <string>
#include <vector>

#include "game/world/show_button_if_player.h"

namespace game {

class ActionOnMap : public engine::BehaviourOf<ActionOnMap, ShowButtonIfPlayer> {
 public:
  /// The events a click fires, by name, in order.
  std::vector<std::string> events;
  engine::Ref<engine::GameObject> window;

  ecs::Entity BuildEntity(ecs::World& world) override;

 protected:
  void OnCloned(const engine::CloneMap& map) override {
    ShowButtonIfPlayer::OnCloned(map);
    map.Remap(window);
  }
};

}  // namespace game
