#include "game/scene/game_scene.h"

#include "game/frame/ecs_startup.h"

namespace game {

EcsStartup& BuildGameScene(engine::Scene& scene) {
  engine::GameObject& root = scene.CreateObject("EcsStartup");
  return root.AddBehaviour<EcsStartup>(AddGameSystems);
}

}  // namespace game
