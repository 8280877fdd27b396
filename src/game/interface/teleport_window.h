/*
 * Holds a plain button and a labelled icon button, both remapped when the window is copied.
 */
#pragma once
// The teleport window: scene references only.

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "game/interface/text_button_with_icon.h"

namespace game {

class TeleportWindow : public engine::BehaviourOf<TeleportWindow> {
 public:
  engine::Ref<engine::ui::Button> button;
  // The field shares its type's name, hence the qualified game:: here.
  engine::Ref<game::TextButtonWithIcon> TextButtonWithIcon;

 protected:
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(button);
    map.Remap(TextButtonWithIcon);
  }
};

}  // namespace game
