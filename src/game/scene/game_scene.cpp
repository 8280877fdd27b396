#include "game/scene/game_scene.h"

#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "game/frame/ecs_startup.h"
#include "game/interface/sound_manager.h"

namespace game {

EcsStartup& BuildGameScene(engine::Scene& scene, const SceneContext& context) {
  scene.CreateObject("EventSystem").AddBehaviour<engine::ui::EventSystem>();
  scene.CreateObject("SoundManager")
      .AddBehaviour<SoundManager>(context.audio, context.content / "sounds");
  engine::GameObject& root = scene.CreateObject("EcsStartup");
  auto& startup = root.AddBehaviour<EcsStartup>(AddGameSystems);
  // The main camera looks down from z = -10 and follows whatever the game gives it.
  engine::GameObject& cam = scene.CreateObject("Main Camera");
  cam.transform.localPosition = {0, 0, -10};
  cam.AddBehaviour<engine::Camera>();
  startup.camera = cam.AddBehaviour<engine::FollowCamera>();
  return startup;
}

}  // namespace game
