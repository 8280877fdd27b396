#pragma once
// A healing spot: after a watched video the hero and his followers are healed to full, and the
// spot cools down for a while, its label counting the seconds.

#include "engine/ui/text.h"
#include "game/world/show_button_if_player.h"

namespace game {

class Healer : public engine::BehaviourOf<Healer, ShowButtonIfPlayer> {
 public:
  /// Seconds of cooldown left; ready at 0 or less.
  float timer = 0;
  /// "HEAL" when ready, the seconds left while cooling down.
  engine::Ref<engine::ui::Text> label;

  ecs::Entity BuildEntity(ecs::World& world) override;

 protected:
  void OnCloned(const engine::CloneMap& map) override {
    ShowButtonIfPlayer::OnCloned(map);
    map.Remap(label);
  }
};

}  // namespace game
