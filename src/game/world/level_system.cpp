/*
 * Follows each level through an entity and settles how a dungeon ends. Run takes a dungeon from
 * PLAYING to FINISHED when the hero dies or its packs are cleared; a death starts a two-second
 * timer that leads to the lose window or home. Removal is requested by setting canBeDestroyed and
 * carried out in Run.
 */
#include "game/world/level_system.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "game/corpses/corpse_system.h"
#include "game/factory/factory_system.h"
#include "game/interface/lose_window.h"
#include "game/interface/scene_refs.h"
#include "game/services/reward_video_controller.h"
#include "game/units/saturate.h"
#include "game/world/spawner_system.h"

namespace game {

namespace {
// Where the home teleport waits while no dungeon is cleared: out of everyone's reach.
constexpr engine::Vec3 kAway{-1000, 0, 0};
}  // namespace

void LevelSystem::Inject(ecs::Injector& in) {
  in(levels);
  in(players);
  in(world);
  in(core);
  in(_spawnerSystem);
  in(_factorySystem);
  in(_uiSystem);
  in(corpses);
  in(_corpseSystem);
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

void LevelSystem::Run() {
  // Updated before the levels, so a timer started below begins to count at the next run.
  if (timer) timer->Update(engine::Time::deltaTime());
  maxPortalLevel = std::max(maxPortalLevel, _factorySystem->portalLevel);
  const bool heroExists = players->Count() > 0;
  for (const int i : levels->Iterate()) {
    Level* level = levels->Get1(i).Value.Get();
    if (level == nullptr) continue;
    Level& l = *level;
    if (l.state == Level::WAIT_PLAYER_SPAWN && heroExists) l.state = Level::PLAYING;
    if (l.isDungeon && l.state == Level::PLAYING) {
      // Death is tested before clearing: if the hero falls together with the last pack, the portal
      // level does not rise.
      if (!heroExists) {
        engine::log::Debug("Level - players empty");
        ++dungeonDeaths;
        l.state = Level::FINISHED;
        if (core->playerSpawner) core->playerSpawner->SetActive(false);
        timer.emplace(2.0f, [this] { DeathDecision(); });
      } else if (l.SpawnersCleared()) {
        engine::log::Debug("Level - spawners cleared");
        l.state = Level::FINISHED;
        const engine::Vec3 p = _factorySystem->GetPlayerSo().lastPosition;
        if (core->genPortal) core->genPortal->transform.setPosition(p + engine::Vec3{-2, 0, 0});
        if (core->teleportHome)
          core->teleportHome->transform.setPosition(p + engine::Vec3{2, 0, 0});
        _factorySystem->portalLevel = SaturatedAdd(_factorySystem->portalLevel, 1);
        ++dungeonsCleared;
      }
    }
    // Comes last because l must not be used after it, and outside the dungeon branch so that a
    // flagged level goes whatever its state.
    if (l.canBeDestroyed) Remove(levels->GetEntity(i), l);
  }
}

void LevelSystem::Remove(ecs::Entity levelEntity, Level& level) {
  engine::log::Debug("level: " + level.gameObject().name);
  // Generated spawners are not children of the level's object, so they are destroyed through its
  // list while that still exists.
  for (const engine::Ref<Spawner>& spawner : level.spawners)
    if (spawner && spawner->entity.IsAlive()) _spawnerSystem->DestroySpawner(spawner->entity);
  level.gameObject().Destroy();
  levelEntity.Destroy();
  // Not only the dungeon's: corpses lying at home go too.
  if (_corpseSystem != nullptr)
    for (const int i : corpses->Iterate())
      _corpseSystem->DestroyCorpse(corpses->GetEntity(i));
}

// The revive is spent when the window is due, not when it is used: with reviveCount 1 the first
// death asks for the window and leaves 0, and the next one goes home.
void LevelSystem::DeathDecision() {
  PlayerSo& hero = _factorySystem->GetPlayerSo();
  if (hero.reviveCount >= 1) {
    ShowLoseWindow();
    hero.reviveCount -= 1;
  } else if (_uiSystem != nullptr) {
    _uiSystem->Home();
  }
}

void LevelSystem::ShowLoseWindow() {
  if (!core->loseWindow) return;
  core->loseWindow->gameObject().SetActive(true);
  // The answer may arrive after the window is gone, so the callback holds a Ref and checks it. The
  // revive button shows only if the video loaded.
  engine::Ref<LoseWindow> window = core->loseWindow;
  loseWindowVideos.push_back(RewardVideoController::LoadVideo([window](bool status) {
    if (window && window->revive) window->revive->gameObject().SetActive(status);
  }));
}

void LevelSystem::HideLoseWindow() {
  if (core->loseWindow) core->loseWindow->gameObject().SetActive(false);
  for (const RewardVideoController::Ticket& request : loseWindowVideos)
    RewardVideoController::Withdraw(request);
  loseWindowVideos.clear();
}

void LevelSystem::DestroyDungeon() {
  if (core->genPortal) core->genPortal->transform.setPosition(core->startGenPortalPos);
  if (core->teleportHome) core->teleportHome->transform.setPosition(kAway);
  // A revive leaves the hero's spawn point where he fell; that place goes with the dungeons, so
  // whichever way he leaves them, his next life at home starts at home.
  if (core->playerSpawner && core->baseEnterPoint)
    core->playerSpawner->transform.setPosition(core->baseEnterPoint->transform.position());
  // Only flags the dungeons; their objects and entities last until Run reaches them.
  for (const int i : levels->Iterate())
    if (Level* l = levels->Get1(i).Value.Get(); l != nullptr && l->isDungeon)
      l->canBeDestroyed = true;
}

// A death leaves the dungeon FINISHED, which Run ignores. Going straight back to PLAYING would
// count another death while no hero exists, so this state holds until one appears.
void LevelSystem::SetDungeonWaitPlayerSpawn() {
  for (const int i : levels->Iterate())
    if (Level* l = levels->Get1(i).Value.Get(); l != nullptr && l->isDungeon)
      l->state = Level::WAIT_PLAYER_SPAWN;
}

}  // namespace game
