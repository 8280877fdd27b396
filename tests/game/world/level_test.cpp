/*
 * Checks what a level does with its tile layers and spawners once it has woken. The fixture builds
 * the object tree by hand and wires the layers and tiles that a map would supply; waking it makes
 * the level collect its spawners. Tests then set cells or spawner flags directly, call one of the
 * level's operations and read the same layers and spawners back.
 */
#include "game/world/level.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/scene.h"
#include "engine/tilemap/grid.h"

namespace game::testing {
namespace {

// A level object with a grid, its four layers and two spawners below it, woken in the scene.
class LevelTest : public ::testing::Test {
 protected:
  LevelTest() {
    engine::GameObject& root = scene.CreateObject("level");
    // Kept inactive while it is put together, so that the level does not wake before its spawners,
    // layers and tiles are in place. Activating it at the end is what triggers the collection of
    // spawners.
    root.SetActive(false);
    root.AddBehaviour<engine::Grid>();
    auto layer = [&](const char* name) {
      return &root.AddChild(name).AddBehaviour<engine::Tilemap>();
    };
    land = layer("land");
    water = layer("water");
    walls = layer("walls");
    fog = layer("fog");
    engine::GameObject& group = root.AddChild("packs");
    // Both spawners sit one object deeper than the level's direct children, so collecting them has
    // to search the whole tree below it.
    a = &group.AddChild("a").AddBehaviour<Spawner>();
    b = &group.AddChild("b").AddBehaviour<Spawner>();
    level = &root.AddBehaviour<Level>();
    level->landSource = land;
    level->waterSource = water;
    level->walls = walls;
    level->fog = fog;
    level->landTile = landTile;
    level->waterTile = waterTile;
    level->fogTile = fogTile;
    root.SetActive(true);
  }

  // Makes a tile that has nothing but its type set. Tests compare the shared pointers, so the type
  // mainly tells the tiles apart for a reader.
  static engine::TileRef MakeTile(const char* type) {
    return std::make_shared<const engine::Tile>(engine::Tile{"", 0, type, {}});
  }

  engine::Scene scene;
  // Initialised before the constructor body runs, which hands these tiles to the level.
  engine::TileRef landTile = MakeTile("land"), waterTile = MakeTile("water"),
                  fogTile = MakeTile("fog");
  // These point into objects owned by the scene above and stay valid as long as it does.
  engine::Tilemap *land, *water, *walls, *fog;
  Spawner *a, *b;
  Level* level;
};

TEST_F(LevelTest, CollectsTheSpawnersBelowItInChildOrder) {
  ASSERT_EQ(level->spawners.size(), 2u);
  EXPECT_EQ(level->spawners[0].Get(), a);
  EXPECT_EQ(level->spawners[1].Get(), b);
  EXPECT_EQ(level->state, Level::PLAYING);
}

TEST_F(LevelTest, SetLevelReachesEverySpawnerAndEndsRespawnOnlyInADungeon) {
  for (const bool dungeon : {false, true}) {
    level->isDungeon = dungeon;
    // Set again in each round, since the dungeon round turns it off and SetLevel is expected to
    // leave it as it was elsewhere.
    a->canRespawn = b->canRespawn = true;
    level->SetLevel(6);
    EXPECT_EQ(level->level, 6);
    for (const Spawner* s : {a, b}) {
      EXPECT_EQ(s->level, 6);
      EXPECT_EQ(s->canRespawn, !dungeon) << "dungeon " << dungeon;
    }
  }
}

TEST_F(LevelTest, ClearedOnlyWhenEverySpawnerIsAndStartSpawnersStartsThemAll) {
  a->allUnitsDied = true;
  EXPECT_FALSE(level->SpawnersCleared());
  b->allUnitsDied = true;
  EXPECT_TRUE(level->SpawnersCleared());
  level->spawners.clear();
  EXPECT_TRUE(level->SpawnersCleared()) << "nothing to clear";

  a->Reset();
  b->Reset();
  // The list was emptied above, so it is refilled by hand; the level does not wake a second time
  // to collect them.
  level->spawners = {a, b};
  level->StartSpawners();
  EXPECT_TRUE(a->startSpawn && b->startSpawn);
}

TEST_F(LevelTest, WaterFillsTheLandsBoxWidenedByFiveWhereThereIsNoLand) {
  // An L of land in the box (0,0)..(2,1); the gap at (1,1) becomes water too.
  for (const engine::Vec3Int c : {engine::Vec3Int{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}})
    land->SetTile(c, landTile);
  water->SetTile({40, 40, 0}, waterTile);  // old water goes
  level->FillWater();
  // The land's box is 3 x 2 cells. Five more on each side make it 13 x 12 = 156, and the 4 land
  // cells leave 152 of water, from (-5, -5) to (7, 6).
  EXPECT_EQ(water->usedCellCount(), 13 * 12 - 4);
  EXPECT_FALSE(water->HasTile({40, 40, 0}));
  EXPECT_TRUE(water->HasTile({1, 1, 0}));
  EXPECT_FALSE(water->HasTile({0, 0, 0}));
  EXPECT_TRUE(water->HasTile({-5, -5, 0}));
  EXPECT_TRUE(water->HasTile({7, 6, 0}));
  // One step past the last column, and below it one step past the last row.
  EXPECT_FALSE(water->HasTile({8, 6, 0}));
  EXPECT_FALSE(water->HasTile({7, 7, 0}));
  EXPECT_EQ(water->GetTile({-5, -5, 0}), waterTile);
}

TEST_F(LevelTest, FogCoversTheLandAndLiftsWhereTheHeroStands) {
  for (const engine::Vec3Int c : {engine::Vec3Int{0, 0, 0}, {3, 2, 0}})
    land->SetTile(c, landTile);
  level->FillFog();
  // Two cells, not the 4 x 3 box around them: fog follows the land itself and, unlike water, does
  // not fill gaps.
  EXPECT_EQ(fog->usedCellCount(), 2);
  EXPECT_EQ(fog->GetTile({3, 2, 0}), fogTile);
  // The world position (3.7, 2.2) falls in cell (3, 2), so the fog of that one cell lifts.
  level->UpdateFog({3.7f, 2.2f, 0});
  EXPECT_FALSE(fog->HasTile({3, 2, 0}));
  EXPECT_TRUE(fog->HasTile({0, 0, 0}));

  // Only the level's reference is dropped; the fixture still reaches the layer and can see that
  // the fog at the hero's cell stayed.
  level->fog = nullptr;  // a level without fog ignores both
  level->FillFog();
  level->UpdateFog({0, 0, 0});
  EXPECT_TRUE(fog->HasTile({0, 0, 0}));
}

TEST_F(LevelTest, ClearAllTilemapsEmptiesEveryLayerHiddenOnesToo) {
  land->SetTile({0, 0, 0}, landTile);
  walls->SetTile({1, 0, 0}, landTile);
  fog->SetTile({2, 0, 0}, fogTile);
  // An inactive layer must be emptied too, so clearing may not depend on a search that passes over
  // inactive objects.
  fog->gameObject().SetActive(false);
  level->ClearAllTilemaps();
  for (const engine::Tilemap* m : {land, water, walls, fog})
    EXPECT_EQ(m->usedCellCount(), 0) << m->gameObject().name;
}

}  // namespace
}  // namespace game::testing
