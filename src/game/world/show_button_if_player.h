#pragma once
// A map object with a floating button of its own that shows only while the hero stands near.
// Pressing the button, or releasing E while near, triggers the object's action. The portal, the
// teleports, the healers and the action objects derive from it.

#include <vector>

#include "ecs/entity.h"
#include "ecs/world.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"

namespace game {

class ShowButtonIfPlayer : public engine::BehaviourOf<ShowButtonIfPlayer> {
 public:
  engine::Ref<engine::ui::Button> Button;
  /// While set the distance rule leaves the button alone (a healer cooling down).
  bool disableCollide = false;
  /// What the map's author set up to happen on a click; fired by action objects only.
  std::vector<engine::ui::Button::Action> m_OnClick;

  /// An entity linking to this object, and the base click on the button: "click" in the log and
  /// the sound "wooden_hit". Derived kinds add their own link.
  virtual ecs::Entity BuildEntity(ecs::World& world);

 protected:
  void OnCloned(const engine::CloneMap& map) override { map.Remap(Button); }
};

}  // namespace game
