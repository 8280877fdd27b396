#pragma once
// The healers: a press offers a rewarded video; a watched one heals the hero and his followers
// to full and cools the healer down for MAX_TIMER seconds, its label counting them.

#include "ecs/filter.h"
#include "ecs/systems.h"
#include "game/frame/scene_component.h"
#include "game/units/components.h"
#include "game/world/healer.h"

namespace game {

class PopupSystem;
class UnitSystem;

class HealerSystem : public ecs::System {
 public:
  static constexpr float MAX_TIMER = 10.0f;

  ecs::Filter<ecs::Inc<PlayerComponent, UnitComponent>>* players = nullptr;
  ecs::Filter<ecs::Inc<SceneComponent<Healer>>>* healers = nullptr;
  ecs::World* world = nullptr;
  UnitSystem* _unitSystem = nullptr;
  PopupSystem* _popupSystem = nullptr;

  void Inject(ecs::Injector& in) override;
  void Init() override;
  void Run() override;

  /// The hero and everyone who follows him, to full hit points.
  void HealPlayer();
  /// The hero alone (entering a new dungeon).
  void HealOnlyPlayer();
  /// Five green "+" scattered over the unit, vanishing at different times.
  void PopPlus(const Unit& unit);

 private:
  void Heal(Unit& unit);
  void OnVideo(engine::Ref<Healer> healer, bool status);
};

}  // namespace game
