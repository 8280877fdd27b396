#pragma once
// A button with a label and an icon (the currency shop fills them).

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class TextButtonWithIcon : public engine::BehaviourOf<TextButtonWithIcon> {
 public:
  engine::Ref<engine::ui::Text> label;
  engine::Ref<engine::ui::Image> image;
  engine::Ref<engine::ui::Button> button;

 protected:
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(label);
    map.Remap(image);
    map.Remap(button);
  }
};

}  // namespace game
