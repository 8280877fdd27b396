/*
 * Carries out what the HUD and the death window ask for, and supplies figures and texts for
 * display. Init wires three buttons: home on the HUD leads to GoToHome, while the death window
 * offers a revive through a rewarded video or a return home at a cost in portal levels. Revive and
 * Home use the core, factory and level systems unchecked, so injection must have filled those in
 * before either runs.
 */
#include "game/interface/ui_system.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "game/combat/destroy_request.h"
#include "game/factory/factory_system.h"
#include "game/frame/ecs_startup.h"
#include "game/frame/scene_extensions.h"
#include "game/interface/lose_window.h"
#include "game/interface/sound_manager.h"
#include "game/services/ad_controller.h"
#include "game/services/analytics.h"
#include "game/services/cloud_config.h"
#include "game/services/reward_video_controller.h"
#include "game/world/level_system.h"
#include "game/world/teleport_system.h"

namespace game {

void UISystem::Inject(ecs::Injector& in) {
  in(update);
  in(players);
  in(germons);
  in(bots);
  in(core);
  in(_factorySystem);
  in(_levelSystem);
  in(_teleportSystem);
}

void UISystem::Init() {
  if (core == nullptr) return;
  if (core->home) SceneExtensions::UpdateListener(*core->home, [this] { GoToHome(); });
  if (!core->loseWindow) return;
  LoseWindow& window = *core->loseWindow;
  if (window.revive) SceneExtensions::UpdateListener(*window.revive, [this] { ShowVideoRevive(); });
  if (window.home) SceneExtensions::UpdateListener(*window.home, [this] { Home(); });
}

void UISystem::BuffPlayer() {
  if (players == nullptr || players->Count() == 0) return;
  players->Get2(0).value.EnableBuff();
  if (SoundManager* sound = SoundManager::ins.Get()) sound->PlayOneShot("fart");
}

// The revive happens in the callback, and only when the video reports success; otherwise the death
// window stays as it is.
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
    // The spawner is moved before it is switched on, so that it becomes active at the hero's last
    // position and not at its old place.
    core->playerSpawner->transform.setPosition(hero.lastPosition);
    core->playerSpawner->SetActive(true);
  }
  _levelSystem->SetDungeonWaitPlayerSpawn();
  hero.reviveDefenseTimer = 5.0f;
  if (hero.germons)
    for (auto& [id, germon] : *hero.germons)
      if (germon) germon->reviveTimer = 0;
}

// Giving up after a death: the spawner is set at the base entrance, the dungeon is destroyed and
// the portal drops five levels, but never below 1 (12 becomes 7, 3 becomes 1).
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

void UISystem::GoToHome() {
  if (_teleportSystem != nullptr) _teleportSystem->TeleportToHome();
  ++GoToHomeCount;
  engine::log::Debug("GoToHomeCount: " + std::to_string(GoToHomeCount));
  CloudConfig* config = CloudConfig::Instance();
  const int every = config != nullptr ? config->HomeCountToOpenInterstitial()
                                      : CloudConfig::kDefaultInterstitialCount;
  // Zero turns the interstitials off and must be tested first, as the remainder by zero is
  // undefined. With 3, the ad comes on the third, sixth and ninth return.
  if (every == 0 || GoToHomeCount % every != 0) return;
  if (AdController* ads = AdController::Instance()) {
    ads->ShowInterstitial();
    Analytics::AdInter("gotohome");
  }
}

std::string UISystem::ScoreShow(int Score) {
  // Built once, on the first call: five short suffixes, then "aa" to "az" and "ba" to "bz", 57 in
  // all.
  static const std::vector<std::string> suffix = [] {
    std::vector<std::string> s{"", "k", "M", "B", "T"};
    for (char first : {'a', 'b'})
      for (char c = 'a'; c <= 'z'; ++c)
        s.push_back(std::string{first, c});
    return s;
  }();
  float v = static_cast<float>(Score);
  size_t i = 0;
  // Scaling starts at 900, not 1000, to keep the text short: 899 stays "899" but 900 becomes
  // "0.9k".
  if (Score >= 900) {
    do {
      ++i;
      // Divides by 1000 and cuts to one decimal without rounding up: 1234 gives 12, then 1.2. For
      // 950000 the first pass leaves 950, so a second one gives "0.9M".
      v = std::floor(v / 100) / 10;
    } while (v >= 900 && i < suffix.size() - 1);
  }
  // Whole values drop the decimal: 2000 reads "2k", not "2.0k".
  const std::string text =
      v != std::trunc(v) ? fmt::format("{:.1f}", v) : std::to_string(static_cast<long long>(v));
  return text + suffix[i];
}

std::string UISystem::EnemiesText() const {
  const int n = NotPlayerBotsCount();
  return n >= 1 ? std::to_string(n) : "";
}

// Counts the bots whose leader is not the hero, so his own followers are left out. Without a hero
// the count is 0, and EnemiesText is then empty.
int UISystem::NotPlayerBotsCount() const {
  if (players == nullptr || players->Count() == 0 || bots == nullptr) return 0;
  const Unit* hero = &players->Get2(0).value;
  int n = 0;
  for (const int i : bots->Iterate()) {
    const ecs::Entity e = bots->GetEntity(i);
    if (!e.Has<UnitComponent>()) continue;
    if (e.Get<UnitComponent>().value.Leader() != hero) ++n;
  }
  return n;
}

// Collects the entities into a list of its own, so RespawnGermons can add components to them after
// the filter's iteration has ended.
std::vector<ecs::Entity> UISystem::GetUnitGermonsEntities(const Unit& unit) const {
  std::vector<ecs::Entity> out;
  if (germons == nullptr) return out;
  for (const int i : germons->Iterate())
    if (germons->Get2(i).value.Leader() == &unit) out.push_back(germons->GetEntity(i));
  return out;
}

void UISystem::RespawnGermons(ecs::Entity unitEntity) {
  if (!unitEntity.IsAlive() || !unitEntity.Has<UnitComponent>()) return;
  for (const ecs::Entity e : GetUnitGermonsEntities(unitEntity.Get<UnitComponent>().value)) {
    // Get adds the component when the entity lacks it, so this line alone files the request.
    e.Get<DestroyRequest>();
    if (auto& germon = e.Get<GermonComponent>().value) germon->reviveTimer = 0;
  }
}

void UISystem::OnMapEvent(const std::string& name) {
  engine::log::Info("map event: " + name);
}

}  // namespace game
