#pragma once
// The death window. The interface system wires its buttons; the revive button shows only when a
// rewarded video is ready.

#include "engine/render/sprite_atlas.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"

namespace game {

class LoseWindow : public engine::BehaviourOf<LoseWindow> {
 public:
  engine::Ref<engine::ui::Button> revive, home;

 protected:
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(revive);
    map.Remap(home);
  }
};

/// The window on its own canvas over the HUD, hidden, its revive button hidden too.
LoseWindow& MakeLoseWindow(engine::Scene& scene, const engine::SpriteLibrary& sprites);

}  // namespace game
