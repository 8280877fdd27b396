/*
 * Bundles the window's info text with four stat buttons, and redirects them all to the copy's own
 * parts on cloning.
 */
#pragma once
// The level-up window: scene references only.

#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "game/interface/base_status_button.h"
#include "game/interface/window.h"

namespace game {

class LevelWindow : public engine::BehaviourOf<LevelWindow, Window> {
 public:
  engine::Ref<engine::ui::Text> info;
  // Through BaseStatusButton each entry brings its value label along with its button.
  engine::Ref<BaseStatusButton> STRButton, DEXButton, INTButton, LootboxButton;

 protected:
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(info);
    map.Remap(STRButton);
    map.Remap(DEXButton);
    map.Remap(INTButton);
    map.Remap(LootboxButton);
  }
};

}  // namespace game
