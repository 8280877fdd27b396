#include "game/world/spawner_system.h"

#include "engine/core/content_error.h"
#include "engine/scene/transform.h"
#include "game/combat/damage_request.h"
#include "game/combat/unit_system.h"
#include "game/factory/factory_system.h"
#include "game/frame/scene_extensions.h"
#include "game/units/minions.h"
#include "game/world/level.h"

namespace game {
namespace {

constexpr std::string_view kHeroId = "player";

// A spawner that names a kind we do not have would fail at its first pack, in the middle of play;
// its author hears of it at start-up instead.
void CheckIds(const FactorySystem& factory, const Level& level, const Spawner& spawner) {
  const std::string file = level.mapFile.empty() ? "level " + level.name() : level.mapFile;
  auto check = [&](const std::string& id, const char* field) {
    if (factory.unitMap.find(id) == factory.unitMap.end())
      throw engine::ContentError(file, "spawner \"" + spawner.name() + "\"",
                                 std::string(field) + " \"" + id + "\" names no unit definition");
  };
  check(spawner.unitId, "unitId");
  for (const std::string& id : spawner.minionIds)
    check(id, "minionIds");
}

}  // namespace

void SpawnerSystem::Inject(ecs::Injector& in) {
  in(world);
  in(factory);
  in(_unitSystem);
  in(units);
  in(spawners);
}

void SpawnerSystem::InitLevel(Level& level) {
  for (const engine::Ref<Spawner>& ref : level.spawners) {
    Spawner* spawner = ref.Get();
    if (spawner == nullptr) continue;
    CheckIds(*factory, level, *spawner);
    const ecs::Entity e = world->NewEntity();
    e.Get<UnitSpawnerComponent>().value = spawner;
    spawner->entity = e;
  }
}

std::vector<ecs::Entity> SpawnerSystem::GetSpawnerUnits(const Spawner& spawner) {
  std::vector<ecs::Entity> out;
  GetSpawnerUnits(spawner, out);
  return out;
}

void SpawnerSystem::GetSpawnerUnits(const Spawner& spawner, std::vector<ecs::Entity>& out) {
  out.clear();
  const bool listed = _unitSystem == nullptr || _unitSystem->targetSearch != TargetSearch::naive;
  if (listed && spawner.entity.GetWorld() == world && spawner.entity.Has<UnitSpawnerComponent>()) {
    InFilterOrder(
        spawner.entity.Get<UnitSpawnerComponent>().unitsSeen, *units,
        [&spawner](const Unit& u) { return u.spawner().Get() == &spawner; }, found_);
    for (const auto& [index, unit] : found_)
      out.push_back(units->GetEntity(index));
    return;
  }
  // Not registered here (or asked to): every unit is looked at.
  for (const int i : units->Iterate())
    if (units->Get1(i).value.spawner().Get() == &spawner) out.push_back(units->GetEntity(i));
}

void SpawnerSystem::DestroySpawner(ecs::Entity spawnerEntity) {
  Spawner* spawner = spawnerEntity.Has<UnitSpawnerComponent>()
                         ? spawnerEntity.Get<UnitSpawnerComponent>().value.Get()
                         : nullptr;
  if (spawner != nullptr) {
    for (const ecs::Entity e : GetSpawnerUnits(*spawner))
      _unitSystem->DestroyUnit(e);
    SceneExtensions::DestroyGO(spawner->gameObject());
  }
  spawnerEntity.Destroy();
}

void SpawnerSystem::Run() {
  for (const int i : spawners->Iterate()) {
    Spawner* spawner = spawners->Get1(i).value.Get();
    if (spawner == nullptr) continue;
    std::vector<ecs::Entity>& pack = pack_;
    GetSpawnerUnits(*spawner, pack);
    // A switched-off spawner is frozen: its flags wait for it to come back.
    if (!spawner->gameObject().activeSelf()) continue;
    if (spawner->restartSpawner) {
      // The pack dies by the ordinary damage path, credit, loot and all.
      for (const ecs::Entity e : pack)
        CreateDamage(*world, e, e, e.Get<UnitComponent>().value.MaxHp() + 1);
      spawner->restartSpawner = false;
      pack.clear();
    }
    spawner->allUnitsDied = pack.empty();
    if (pack.empty() && spawner->canRespawn) spawner->startSpawn = true;
    if (spawner->startSpawn) CreatePack(*spawner);
  }
}

void SpawnerSystem::CreatePack(Spawner& spawner) {
  const bool isHero = spawner.unitId == kHeroId;
  // The hero is made from his loaded definition; a monster from a fresh copy at the level.
  const ecs::Entity leaderEntity = isHero ? factory->CreatePlayer(spawner.unitId)
                                          : factory->CreateMon(spawner.unitId, spawner.level);
  Unit& leader = leaderEntity.Get<UnitComponent>().value;
  leader.spawner(&spawner);
  leader.Leader(nullptr);
  const engine::Vec2 at = spawner.RandomPoint();
  leader.go->transform.setPosition({at.x, at.y, 0});

  // Only the first minions of a monster pack may leave a corpse; nothing of the hero's does.
  int marks = isHero ? 0 : Spawner::CorpseCountMax;
  for (int n = 0; n < spawner.minionsCount; ++n) {
    Unit& minion = factory->CreateMinion(spawner, leader, spawner.level);
    if (marks > 0) {
      minion.canCorpse(true);
      --marks;
    }
  }
  spawner.Reset();
}

}  // namespace game
