/*
 * Turns presses on the dungeon portal into level changes and generated dungeons. Generate copies
 * the level template, paints rooms along a random walk with a pack spawner in each room after the
 * first, walls in the rest of the box, moves the hero there and registers the level with
 * LevelSystem. The portal level is kept in FactorySystem and shared with LevelSystem, which raises
 * it when a dungeon is cleared. The steps of Generate build on one another, so their order
 * matters.
 */
#include "game/world/gen_portal_system.h"

#include <fmt/format.h>
#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/tilemap_walls.h"
#include "engine/scene/scene.h"
#include "game/factory/factory_system.h"
#include "game/frame/scene_extensions.h"
#include "game/interface/scene_refs.h"
#include "game/interface/sound_manager.h"
#include "game/services/analytics.h"
#include "game/services/review_controller.h"
#include "game/units/saturate.h"
#include "game/world/healer_system.h"
#include "game/world/level_system.h"
#include "game/world/teleport_system.h"

namespace game {
namespace {

constexpr int kRoom = 4;          // cells per side of a room
constexpr int kWallMargin = 5;    // cells of wall around the rooms' box
constexpr float kPackRadius = 5;  // a dungeon pack's wander square
constexpr engine::Vec3 kAway{-1000, 0, 0};

}  // namespace

void GenPortalSystem::Inject(ecs::Injector& in) {
  in(portals);
  in(world);
  in(core);
  in(_levelSystem);
  in(_factorySystem);
  in(_healerSystem);
  in(_teleportSystem);
}

// Hooks up the portals that the filter holds at this moment. The listeners capture this, so the
// system has to outlive them.
void GenPortalSystem::Init() {
  for (const int i : portals->Iterate()) {
    GenPortal* portal = portals->Get1(i).Value.Get();
    if (portal == nullptr) continue;
    if (portal->Button) SceneExtensions::UpdateListener(*portal->Button, [this] { Generate(); });
    if (portal->minus) SceneExtensions::UpdateListener(*portal->minus, [this] { Step(-1); });
    if (portal->plus) SceneExtensions::UpdateListener(*portal->plus, [this] { Step(+1); });
  }
}

void GenPortalSystem::Step(int by) {
  // The level has no bound either way, but it stops at the 32-bit limits rather than wrapping.
  _factorySystem->portalLevel = SaturatedAdd(_factorySystem->portalLevel, by);
}

void GenPortalSystem::Run() {
  for (const int i : portals->Iterate())
    if (GenPortal* portal = portals->Get1(i).Value.Get(); portal && portal->levelLabel)
      portal->levelLabel->text = "Level " + std::to_string(_factorySystem->portalLevel);
}

void GenPortalSystem::AddRandomListNumbers(std::vector<int>& list, int number, int count) {
  for (int i = 0; i < count; ++i)
    list.push_back(number);
}

int GenPortalSystem::RoomCount(int level) {
  return level % 5 == 0 ? 6 : 3;
}

// The list works as a weighted draw: of its 19 entries ten are 1 and one is 5, so a single minion
// comes up 10 times in 19, five minions once.
std::vector<int> GenPortalSystem::PackSizes() {
  std::vector<int> sizes;
  AddRandomListNumbers(sizes, 5, 1);
  AddRandomListNumbers(sizes, 4, 1);
  AddRandomListNumbers(sizes, 3, 2);
  AddRandomListNumbers(sizes, 2, 5);
  AddRandomListNumbers(sizes, 1, 10);
  return sizes;
}

void GenPortalSystem::Generate() {
  engine::Scene* scene = core->gameObject().scene();
  if (scene == nullptr || !core->levelTemplate) return;
  const int curLevel = _factorySystem->portalLevel;
  Analytics::LevelStart(curLevel);
  if (SoundManager* sound = SoundManager::ins.Get()) sound->PlayOneShot("wooden_hit");
  // Clearing a dungeon leaves the portal and the home teleport standing inside it, so both are
  // moved out first. The flag only requests removal; LevelSystem carries it out in its Run.
  if (Level* last = lastLevel.Get()) {
    last->canBeDestroyed = true;
    if (core->genPortal) core->genPortal->transform.setPosition(core->startGenPortalPos);
    if (core->teleportHome) core->teleportHome->transform.setPosition(kAway);
  }

  Level& L = *scene->Instantiate(*core->levelTemplate).GetBehaviour<Level>();
  lastLevel = &L;
  engine::Tilemap& land = *L.landSource;
  const int stepCount = RoomCount(curLevel);
  int xMin = 99999, xMax = -99999, yMin = 99999, yMax = -99999;
  const std::vector<int> packSizes = PackSizes();

  const std::vector<std::string> ids = _factorySystem->mobIds();
  // The spawner is not a child of the level's object, so its entry in L.spawners is what lets
  // SetLevel, the cleared check and the removal reach it. Room (1, -1) covers cells 4..7 by -4..-1
  // and gets its spawner at cell (6, -2).
  auto placeSpawner = [&](int rx, int ry) {
    const engine::Vec3 at = land.CellToWorld({kRoom * rx + 2, kRoom * ry + 2, 0});
    const std::string id = SceneExtensions::RandomItem(ids);
    auto& spawner = scene->CreateObject("spawner_" + id).AddBehaviour<Spawner>();
    spawner.radius = kPackRadius;
    L.spawners.emplace_back(spawner);
    spawner.transform().setPosition(at);
    spawner.unitId = id;
    spawner.minionIds = {id};
    spawner.minionsCount = SceneExtensions::RandomItem(packSizes);
  };

  // A random walk on the lattice of rooms; only rooms that are new count.
  int rx = 0, ry = 0, i = 0, rooms = 0, revisits = 0;
  // A revisit takes one off i before the common ++i, so i counts new rooms while the walk still
  // moves on across old ones. With stepCount 3 and steps right, left, right, right it paints (0,0)
  // and (1,0), revisits both, then paints (2,0): three rooms, two packs.
  do {
    const Side dir = SceneExtensions::RandomItem(QuadSides);
    if (land.HasTile({kRoom * rx, kRoom * ry, 0})) {
      ++revisits;
      --i;
    } else {
      for (int x = kRoom * rx; x < kRoom * rx + kRoom; ++x)
        for (int y = kRoom * ry; y < kRoom * ry + kRoom; ++y) {
          if (land.HasTile({x, y, 0})) continue;
          land.SetTile({x, y, 0}, L.landTile);
          xMin = std::min(xMin, x);
          xMax = std::max(xMax, x);
          yMin = std::min(yMin, y);
          yMax = std::max(yMax, y);
        }
      if (i != 0) placeSpawner(rx, ry);
      ++rooms;
    }
    ++i;
    rx += dir.x;
    ry += dir.y;
  } while (i != stepCount);
  engine::log::Debug(fmt::format("Result tile count: {}, stepCount: {}, otkatCount: {}", rooms,
                                 stepCount, revisits));

  // The hero enters in the middle of the first room.
  const engine::Vec3 enter =
      (land.CellToWorld({0, 0, 0}) + land.CellToWorld({kRoom, kRoom, 0})) * 0.5f;
  engine::GameObject& enterPoint = L.gameObject().AddChild("enterPoint");
  enterPoint.transform.setPosition({enter.x, enter.y, 0});
  L.EnterPoint = enterPoint;
  engine::log::Debug(fmt::format("xMin: {},xMax: {},yMin: {},yMax: {}", xMin, xMax, yMin, yMax));

  // Walls fill the box around the rooms, gaps between rooms included.
  for (int x = xMin - kWallMargin; x < xMax + kWallMargin; ++x)
    for (int y = yMin - kWallMargin; y < yMax + kWallMargin; ++y)
      if (!land.HasTile({x, y, 0})) {
        // Land goes under the walls too, so from here on a land tile no longer marks a room; the
        // walk must be over by now.
        L.walls->SetTile({x, y, 0}, L.wallTile);
        land.SetTile({x, y, 0}, L.landTile);
      }
  auto* walls = L.gameObject().GetBehaviour<engine::TilemapWalls>();
  if (walls == nullptr) walls = &L.gameObject().AddBehaviour<engine::TilemapWalls>();
  walls->Rebuild(*L.walls);

  // Reaches only spawners already in L.spawners, so it has to follow the walk.
  L.SetLevel(curLevel);
  _teleportSystem->TeleportToPos(enterPoint.transform.position());
  _levelSystem->CreateLevelEntity(L);
  // The layout is already drawn, so this seed does not shape it. A negative level wraps: -1 seeds
  // with 4294967295.
  engine::Random::InitState(static_cast<std::uint32_t>(curLevel));
  // Assigned, not added, so an unused revive does not carry over to the next dungeon.
  _factorySystem->GetPlayerSo().reviveCount = 1;
  _healerSystem->HealOnlyPlayer();
  ReviewController::RequestStatic(curLevel);
}

}  // namespace game
