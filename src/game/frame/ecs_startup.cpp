/*
 * Builds the world and pipeline at scene start, runs the pipeline on each update and takes both
 * down with the object.
 */
#include "game/frame/ecs_startup.h"

#include "engine/core/time.h"

namespace game {

EcsStartup::EcsStartup(SystemSet addSystems, SystemSet started)
    : addSystems_(std::move(addSystems)), started_(std::move(started)) {}

void EcsStartup::Start() {
  engine::Time::setTargetFrameRate(60);
  world = std::make_unique<ecs::World>();
  systems = std::make_unique<ecs::Systems>(*world);
  if (addSystems_) addSystems_(*this);
  systems->Register<EcsStartup>(*this);
  systems->Register<ecs::World>(*world);
  systems->Init();
  if (started_) started_(*this);
}

void EcsStartup::Update() {
  if (systems) systems->Run();
}

void EcsStartup::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus && _saveSystem != nullptr) _saveSystem->Save();
}

void EcsStartup::OnDestroy() {
  // Nothing is saved here: focus loss has already done that.
  if (!systems) return;
  // Cleared before the teardown, so that a focus loss from here on saves nothing. The pipeline
  // goes before the world, to which it was given a reference.
  _saveSystem = nullptr;
  systems->Destroy();
  _factorySystem = nullptr;
  _uiSystem = nullptr;
  systems.reset();
  world.reset();
}

}  // namespace game
