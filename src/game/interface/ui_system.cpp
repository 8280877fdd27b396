#include "game/interface/ui_system.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/factory/factory_system.h"
#include "game/frame/ecs_startup.h"
#include "game/frame/scene_extensions.h"
#include "game/interface/lose_window.h"
#include "game/interface/sound_manager.h"
#include "game/services/analytics.h"
#include "game/services/reward_video_controller.h"
#include "game/world/level_system.h"

namespace game {

void UISystem::Init() {
  if (core == nullptr || !core->loseWindow) return;
  LoseWindow& window = *core->loseWindow;
  if (window.revive) SceneExtensions::UpdateListener(*window.revive, [this] { ShowVideoRevive(); });
  if (window.home) SceneExtensions::UpdateListener(*window.home, [this] { Home(); });
}

void UISystem::BuffPlayer() {
  if (players == nullptr || players->Count() == 0) return;
  players->Get2(0).value.EnableBuff();
  if (SoundManager* sound = SoundManager::ins.Get()) sound->PlayOneShot("fart");
}

void UISystem::ShowVideoRevive() {
  engine::log::Debug("ShowVideoRevive()");
  RewardVideoController::ShowVideo([this](bool status) {
    engine::log::Debug(std::string("ShowVideo: status: ") + (status ? "True" : "False"));
    if (status) Revive();
  });
  Analytics::AdReward("revive");
}

void UISystem::Revive() {
  engine::log::Debug("Revive()");
  ++revives;
  PlayerSo& hero = _factorySystem->GetPlayerSo();
  if (core->loseWindow) core->loseWindow->gameObject().SetActive(false);
  if (core->playerSpawner) {
    core->playerSpawner->transform.setPosition(hero.lastPosition);
    core->playerSpawner->SetActive(true);
  }
  _levelSystem->SetDungeonWaitPlayerSpawn();
  hero.reviveDefenseTimer = 5.0f;
  if (hero.germons)
    for (auto& [id, germon] : *hero.germons)
      if (germon) germon->reviveTimer = 0;
}

void UISystem::Home() {
  engine::log::Debug("home");
  if (core->loseWindow) core->loseWindow->gameObject().SetActive(false);
  if (core->playerSpawner && core->baseEnterPoint) {
    core->playerSpawner->transform.setPosition(core->baseEnterPoint->transform.position());
    core->playerSpawner->SetActive(true);
  }
  _levelSystem->DestroyDungeon();
  _factorySystem->portalLevel = std::max(_factorySystem->portalLevel - 5, 1);
}

void UISystem::OnMapEvent(const std::string& name) {
  engine::log::Info("map event: " + name);
}

}  // namespace game
