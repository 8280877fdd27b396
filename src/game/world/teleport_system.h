#pragma once
// Moves the hero and everyone who follows him to a point: a teleport's exit, the way home, the
// entry of a new dungeon. Every move ends the dungeons that exist at that moment.

#include <string>

#include "ecs/filter.h"
#include "ecs/systems.h"
#include "engine/core/math.h"
#include "game/combat/dungeon_ender.h"
#include "game/frame/scene_component.h"
#include "game/units/components.h"
#include "game/world/teleport.h"

namespace game {

class SceneRefs;
class UnitSystem;

class TeleportSystem : public ecs::System {
 public:
  ecs::Filter<ecs::Inc<PlayerComponent, UnitComponent>>* players = nullptr;
  ecs::Filter<ecs::Inc<SceneComponent<Teleport>>>* teleports = nullptr;
  ecs::World* world = nullptr;
  UnitSystem* _unitSystem = nullptr;
  SceneRefs* core = nullptr;
  DungeonEnder* _levelSystem = nullptr;

  void Inject(ecs::Injector& in) override;
  /// Switches off the teleports marked `destroy` and points the others' buttons at their exits.
  void Init() override;

  /// Followers first, then the hero, to `exitPos`; the hero's location becomes `locationName`;
  /// then every dungeon ends. Nothing while there is no hero.
  void TeleportTo(engine::Vec3 exitPos, const std::string& locationName);
  void TeleportToPos(engine::Vec3 exitPos) { TeleportTo(exitPos, "anywhere"); }
  /// To the home base's arrival point.
  void TeleportToHome();
};

}  // namespace game
