// The pipeline. Built with the scene builder rather than the frame, so that the frame depends on
// none of the folders whose systems it runs.

#include "game/combat/bow_system.h"
#include "game/combat/damage_system.h"
#include "game/combat/sword_system.h"
#include "game/combat/unit_system.h"
#include "game/control/bot_system.h"
#include "game/control/player_system.h"
#include "game/factory/factory_system.h"
#include "game/frame/ecs_startup.h"
#include "game/interface/popup_system.h"
#include "game/save/save_system.h"
#include "game/world/level_system.h"
#include "game/world/spawner_system.h"

namespace game {

void AddGameSystems(EcsStartup& startup) {
  // The pipeline order is fixed: each system joins at its place as it is built. The factory and
  // the save system come first.
  startup._factorySystem = &startup.AddInject(std::make_unique<FactorySystem>());
  startup._saveSystem = &startup.AddInject(std::make_unique<SaveSystem>());
  startup.AddInject(std::make_unique<PopupSystem>());
  startup.AddInject(std::make_unique<PlayerSystem>());
  startup.AddInject(std::make_unique<BotSystem>());
  startup.AddInject(std::make_unique<UnitSystem>());
  startup.AddInject(std::make_unique<BowSystem>());
  startup.AddInject(std::make_unique<SwordSystem>());
  startup.AddInject(std::make_unique<DamageSystem>());
  startup.AddInject(std::make_unique<LevelSystem>());
  startup.AddInject(std::make_unique<SpawnerSystem>());
}

void EcsStartup::BuyRandomMinion() {
  if (_factorySystem != nullptr) _factorySystem->BuyRandomMinion();
}

}  // namespace game
