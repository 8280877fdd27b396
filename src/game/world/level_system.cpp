#include "game/world/level_system.h"

#include "engine/scene/scene.h"
#include "game/factory/factory_system.h"
#include "game/frame/ecs_startup.h"
#include "game/world/spawner_system.h"

namespace game {

void LevelSystem::Inject(ecs::Injector& in) {
  in(levels);
  in(players);
  in(world);
  in(core);
  in(_spawnerSystem);
  in(_factorySystem);
}

void LevelSystem::Init() {
  const engine::Scene* scene = core != nullptr ? core->gameObject().scene() : nullptr;
  if (scene == nullptr) return;
  for (Level* level : scene->FindObjectsOfType<Level>())
    CreateLevelEntity(*level);
}

void LevelSystem::CreateLevelEntity(Level& level) {
  const ecs::Entity e = world->NewEntity();
  e.Get<SceneComponent<Level>>().Value = &level;
  _spawnerSystem->InitLevel(level);
}

}  // namespace game
