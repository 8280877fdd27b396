#pragma once
// Gives every map object of the scene an entity at start, and every frame shows each object's
// button exactly while the hero stands nearer than RADIUS; releasing E then presses the first
// such button, unless a video, an ad or a window covers the game.

#include "ecs/filter.h"
#include "ecs/systems.h"
#include "game/frame/scene_component.h"
#include "game/units/components.h"
#include "game/world/show_button_if_player.h"

namespace game {

class SceneRefs;

class ShowButtonIfPlayerSystem : public ecs::System {
 public:
  static constexpr float RADIUS = 3;

  ecs::Filter<ecs::Inc<SceneComponent<ShowButtonIfPlayer>>>* filter = nullptr;
  ecs::Filter<ecs::Inc<PlayerComponent, UnitComponent>>* players = nullptr;
  ecs::World* world = nullptr;
  SceneRefs* core = nullptr;

  void Inject(ecs::Injector& in) override;
  /// Builds the entity of every active map object of the scene, in find order.
  void Init() override;
  void Run() override;
};

}  // namespace game
