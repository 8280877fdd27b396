#pragma once
// The dungeon portal: its button generates a dungeon at the portal level, which its label shows
// and its plus and minus buttons change.

#include "engine/ui/text.h"
#include "game/world/show_button_if_player.h"

namespace game {

class GenPortal : public engine::BehaviourOf<GenPortal, ShowButtonIfPlayer> {
 public:
  engine::Ref<engine::ui::Text> levelLabel;
  engine::Ref<engine::ui::Button> plus;
  engine::Ref<engine::ui::Button> minus;

  ecs::Entity BuildEntity(ecs::World& world) override;

 protected:
  void OnCloned(const engine::CloneMap& map) override {
    ShowButtonIfPlayer::OnCloned(map);
    map.Remap(levelLabel);
    map.Remap(plus);
    map.Remap(minus);
  }
};

}  // namespace game
