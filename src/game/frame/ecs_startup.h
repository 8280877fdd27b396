#pragma once
// The game frame: owns the world and the ordered system pipeline, builds them when the scene
// starts, runs them every frame before any other behaviour, and ends them with its scene object.
// The scene's references are a record of their own beside it; the frame knows none of the game's
// folders.

#include <functional>
#include <memory>

#include "ecs/systems.h"
#include "ecs/world.h"
#include "engine/scene/game_object.h"

namespace game {

class FactorySystem;
class UISystem;

/// What the frame calls when the game loses focus. The save system is one; the frame knows only
/// this, so it depends on none of the systems' folders.
class Saver {
 public:
  virtual void Save() = 0;

 protected:
  ~Saver() = default;
};

class EcsStartup : public engine::BehaviourOf<EcsStartup> {
 public:
  /// Adds the systems, in pipeline order, through AddInject; or, as `started`, reads what the
  /// init phases have settled.
  using SystemSet = std::function<void(EcsStartup&)>;

  explicit EcsStartup(SystemSet addSystems, SystemSet started = {});
  // A copy is a frame not yet started: a world and pipeline belong to one running frame only.
  EcsStartup(const EcsStartup& other)
      : BehaviourOf(other), addSystems_(other.addSystems_), started_(other.started_) {}

  std::unique_ptr<ecs::World> world;
  std::unique_ptr<ecs::Systems> systems;
  /// The factory, set while the pipeline is built; the entry points call it.
  FactorySystem* _factorySystem = nullptr;
  /// The save system, set while the pipeline is built; losing focus saves through it.
  Saver* _saveSystem = nullptr;
  /// The interface's system, set while the pipeline is built; the rewarded buff ends there.
  UISystem* _uiSystem = nullptr;

  /// Adds the system at the end of the pipeline and registers it for injection under its type.
  template <class S>
  S& AddInject(std::unique_ptr<S> system) {
    S& ref = *system;
    systems->Add(std::move(system));
    systems->Register<S>(ref);
    return ref;
  }

  /// Sells the hero a random minion; the buy-minion button calls it. Defined with the pipeline
  /// in game_systems.cpp. Does nothing before the pipeline is built.
  void BuyRandomMinion();
  /// Shows a rewarded video and buffs the hero once it has paid; the buff button calls it.
  /// Defined with the pipeline in game_systems.cpp.
  void BuffPlayer();

  /// The pipeline runs before every other behaviour of the frame.
  [[nodiscard]] int UpdateOrder() const override { return -1000; }

 protected:
  void Start() override;
  void Update() override;
  /// Losing focus saves (closing the window loses focus first); regaining it does nothing.
  void OnApplicationFocus(bool hasFocus) override;
  void OnDestroy() override;

 private:
  SystemSet addSystems_;
  SystemSet started_;
};

/// The game's systems in pipeline order, with the scene's references on the frame's object
/// registered for injection. Defined in game_systems.cpp, which is built with the scene builder:
/// the frame itself depends on none of the systems' folders.
void AddGameSystems(EcsStartup& startup);
/// Reads what the game's init phases settle: the portal's home position.
void GameStarted(EcsStartup& startup);

}  // namespace game
