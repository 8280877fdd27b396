#pragma once
// A stat button with its value label: scene references only.

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

class BaseStatusButton : public engine::BehaviourOf<BaseStatusButton> {
 public:
  engine::Ref<engine::ui::Text> value;
  engine::Ref<engine::ui::Button> button;

 protected:
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(value);
    map.Remap(button);
  }
};

}  // namespace game
