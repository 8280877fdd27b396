// The pipeline. Built with the scene builder rather than the frame, so that the frame depends on
// none of the folders whose systems it runs.

#include "engine/core/log.h"
#include "game/combat/bow_system.h"
#include "game/combat/damage_system.h"
#include "game/combat/sword_system.h"
#include "game/combat/unit_system.h"
#include "game/control/bot_system.h"
#include "game/control/player_system.h"
#include "game/corpses/corpse_system.h"
#include "game/factory/factory_system.h"
#include "game/frame/ecs_startup.h"
#include "game/hud/ui_system.h"
#include "game/interface/popup_system.h"
#include "game/interface/scene_refs.h"
#include "game/save/save_system.h"
#include "game/services/analytics.h"
#include "game/services/reward_video_controller.h"
#include "game/world/action_on_map_system.h"
#include "game/world/gen_portal_system.h"
#include "game/world/healer_system.h"
#include "game/world/level_system.h"
#include "game/world/show_button_if_player_system.h"
#include "game/world/spawner_system.h"
#include "game/world/teleport_system.h"

namespace game {

void AddGameSystems(EcsStartup& startup) {
  // The scene's references sit beside the frame on its object; a frame built without them (a
  // test's) leaves every system's `core` empty.
  if (SceneRefs* refs = startup.gameObject().GetBehaviour<SceneRefs>())
    startup.systems->Register<SceneRefs>(*refs);
  // The pipeline order is fixed: each system joins at its place as it is built. The factory and
  // the save system come first.
  startup._factorySystem = &startup.AddInject(std::make_unique<FactorySystem>());
  startup._saveSystem = &startup.AddInject(std::make_unique<SaveSystem>());
  startup.AddInject(std::make_unique<PopupSystem>());
  startup.systems->Register<CorpseMaker>(startup.AddInject(std::make_unique<CorpseSystem>()));
  startup.AddInject(std::make_unique<PlayerSystem>());
  startup.AddInject(std::make_unique<BotSystem>());
  startup.AddInject(std::make_unique<UnitSystem>());
  startup.AddInject(std::make_unique<BowSystem>());
  startup.AddInject(std::make_unique<SwordSystem>());
  startup.AddInject(std::make_unique<DamageSystem>());
  // The unit system and the teleports end dungeons, and the level system sends the hero home,
  // through small interfaces: registered under those too.
  startup.systems->Register<DungeonEnder>(startup.AddInject(std::make_unique<LevelSystem>()));
  UISystem& ui = startup.AddInject(std::make_unique<UISystem>());
  startup._uiSystem = &ui;
  startup.systems->Register<HomeReturn>(ui);
  startup.systems->Register<MapEvents>(ui);
  startup.AddInject(std::make_unique<ShowButtonIfPlayerSystem>());
  startup.AddInject(std::make_unique<TeleportSystem>());
  startup.AddInject(std::make_unique<GenPortalSystem>());
  startup.AddInject(std::make_unique<HealerSystem>());
  startup.AddInject(std::make_unique<ActionOnMapSystem>());
  startup.AddInject(std::make_unique<SpawnerSystem>());
}

void GameStarted(EcsStartup& startup) {
  SceneRefs* refs = startup.systems->Find<SceneRefs>();
  if (refs != nullptr && refs->genPortal)
    refs->startGenPortalPos = refs->genPortal->transform.position();
}

void EcsStartup::BuyRandomMinion() {
  if (_factorySystem != nullptr) _factorySystem->BuyRandomMinion();
}

}  // namespace game

namespace game {

void EcsStartup::BuffPlayer() {
  engine::log::Debug("BuffPlayer()");
  engine::Ref<EcsStartup> self(this);
  engine::Ref<SceneRefs> refs(gameObject().GetBehaviour<SceneRefs>());
  RewardVideoController::ShowVideo([self, refs](bool status) {
    engine::log::Debug(std::string("ShowVideo: status: ") + (status ? "True" : "False"));
    if (!self) return;
    if (status) {
      Analytics::AdReward("buff");
      if (self->_uiSystem != nullptr) self->_uiSystem->BuffPlayer();
    }
    if (refs && refs->buffButton && refs->buffButton->image)
      refs->buffButton->image->color = status ? engine::Color::White() : engine::Color::Red();
  });
}

}  // namespace game
