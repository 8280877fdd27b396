#pragma once
// A floating text (gold from a kill, loot, healing): a label with an optional icon that the popup
// system lifts a little every frame until its time is up.

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class Popup : public engine::BehaviourOf<Popup> {
 public:
  engine::Ref<engine::ui::Text> text;
  /// Shown only while the popup has a sprite.
  engine::Ref<engine::ui::Image> icon;
  /// Seconds left.
  float timer = 3.0f;

 protected:
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(text);
    map.Remap(icon);
  }
};

}  // namespace game
