#pragma once
// Wires the action objects: a click logs, fires the object's events, then plays "collect_loot".

#include <functional>
#include <string>

#include "ecs/filter.h"
#include "ecs/systems.h"
#include "game/frame/scene_component.h"
#include "game/world/action_on_map.h"

namespace game {

/// Where the events named on action objects go (the interface opens its windows for them).
class MapEvents {
 public:
  /// The names an action object may carry.
  static constexpr const char* kOpenHeroWindow = "open_hero_window";
  static constexpr const char* kOpenCompanionWindow = "open_companion_window";
  [[nodiscard]] static bool Known(const std::string& name) {
    return name == kOpenHeroWindow || name == kOpenCompanionWindow;
  }

  virtual void OnMapEvent(const std::string& name) = 0;

 protected:
  ~MapEvents() = default;
};

class ActionOnMapSystem : public ecs::System {
 public:
  ecs::Filter<ecs::Inc<SceneComponent<ActionOnMap>>>* filter = nullptr;
  MapEvents* _uiSystem = nullptr;

  void Inject(ecs::Injector& in) override {
    in(filter);
    in(_uiSystem);
  }
  void Init() override;
};

}  // namespace game
