// The home location as the game starts it: the map from content, a new game without a save.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tilemap/tilemap.h"
#include "game/interface/scene_refs.h"
#include "game/scene/game_scene.h"
#include "world_fixture.h"

namespace game::testing {
namespace {

using HomeMapTest = WorldFixture;

// Returns the first spawner of that name and skips empty references. No match gives null, so the
// caller has to check before using the result.
Spawner* SpawnerNamed(const Level& level, std::string_view name) {
  for (const engine::Ref<Spawner>& s : level.spawners)
    if (s && s->name() == name) return s.Get();
  return nullptr;
}

TEST_F(HomeMapTest, ANewGameStartsWithTheHeroAtHisSpawnerAndThreePracticePacks) {
  auto& players =
      startup->world->GetFilter<ecs::Filter<ecs::Inc<PlayerComponent, UnitComponent>>>();
  ASSERT_EQ(players.Count(), 1);
  // Get2 reads the second type named in the filter, here UnitComponent. The count is asserted
  // first, because index 0 needs an entity to exist.
  const Unit& hero = players.Get2(0).value;
  EXPECT_EQ(hero.go->name, "player0") << "the first unit of the run";
  ASSERT_TRUE(RefsOf(*startup).playerSpawner);
  EXPECT_EQ(hero.spawner().Get(), RefsOf(*startup).playerSpawner->GetBehaviour<Spawner>());
  EXPECT_EQ(hero.go->transform.position(), RefsOf(*startup).playerSpawner->transform.position());

  // A new player is given the first item of the list and wears it; the sword adds no hit points.
  const Item* tool = nullptr;
  for (const ecs::Entity e : hero.inventory)
    if (e.Get<ItemComponent>().value.id() == "tool_slime") tool = &e.Get<ItemComponent>().value;
  ASSERT_NE(tool, nullptr);
  EXPECT_TRUE(tool->sold());
  EXPECT_TRUE(tool->equipped());
  EXPECT_EQ(hero.handItem, tool->entity);
  EXPECT_EQ(hero.MaxHp(), 200);
  EXPECT_EQ(hero.curHp, 200);

  const Level& home = *scene.FindObjectOfType<Level>();
  EXPECT_FALSE(home.isDungeon);
  EXPECT_EQ(home.level, 1);
  // The hero's own spawner and the three practice packs.
  ASSERT_EQ(home.spawners.size(), 4u);
  // The unit count includes the leader. The kinds are the names a minion may have, so the
  // hamster's two minions can be hamsters or men in any mix.
  const struct {
    const char* name;
    size_t units;
    std::vector<std::string> kinds;
  } packs[] = {{"man", 2, {"man"}}, {"slime", 2, {"slime"}}, {"hamster", 3, {"hamster", "man"}}};
  for (const auto& p : packs) {
    Spawner* s = SpawnerNamed(home, p.name);
    ASSERT_NE(s, nullptr) << p.name;
    EXPECT_TRUE(s->canRespawn) << p.name;
    EXPECT_EQ(s->radius, 5.0f);
    const UnitList pack = Pack(*s);
    ASSERT_EQ(pack.size(), p.units) << p.name;
    // The leader comes first in the pack and is of the kind the spawner is named after; the loop
    // below therefore starts at 1.
    EXPECT_EQ(pack.front()->so->name, p.name);
    EXPECT_EQ(pack.front()->team, 1);
    for (size_t i = 1; i < pack.size(); ++i)
      EXPECT_NE(std::find(p.kinds.begin(), p.kinds.end(), pack[i]->so->name), p.kinds.end())
          << p.name << " minion " << pack[i]->so->name;
    // On land, inside the walls, and out of the hero's sight when he appears.
    const engine::Vec3 at = s->transform().position();
    const engine::Vec3Int cell = home.landSource->WorldToCell(at);
    // Both layers have to be asked, since a wall cell can have land beneath it, as the island's
    // rim does.
    EXPECT_TRUE(home.landSource->HasTile(cell)) << p.name;
    EXPECT_FALSE(home.walls->HasTile(cell)) << p.name;
    EXPECT_GT((at - hero.go->transform.position()).magnitude(), 8.0f) << p.name;
  }
}

TEST_F(HomeMapTest, TheHeroComesBackAtHisSpawnerWhenHeIsGone) {
  Spawner& spawner = *RefsOf(*startup).playerSpawner->GetBehaviour<Spawner>();
  KillAll(spawner);
  // One frame is enough for the spawner to notice the loss and make a new hero, so the filter
  // holds exactly one again.
  Frame();
  auto& players =
      startup->world->GetFilter<ecs::Filter<ecs::Inc<PlayerComponent, UnitComponent>>>();
  ASSERT_EQ(players.Count(), 1);
  EXPECT_FALSE(spawner.Cleared());
  EXPECT_EQ(players.Get2(0).value.go->transform.position(), spawner.transform().position());
}

TEST_F(HomeMapTest, TheIslandIsWalledAndSurroundedByWater) {
  const Level& home = *scene.FindObjectOfType<Level>();
  engine::Tilemap& land = *home.landSource;
  // Shrinks the bounds to the cells in use. With looser bounds the rim checks below would look at
  // empty cells beside the island.
  land.CompressBounds();
  const engine::CellBounds b = land.cellBounds();
  EXPECT_GE(b.size.x, 30);
  EXPECT_GE(b.size.y, 30);
  // Every land cell on the island's rim is wall; every cell around it is water.
  for (int x = b.xMin(); x < b.xMax(); ++x)
    for (const int y : {b.yMin(), b.yMax() - 1})
      EXPECT_TRUE(home.walls->HasTile({x, y, 0})) << x << "," << y;
  for (int y = b.yMin(); y < b.yMax(); ++y)
    for (const int x : {b.xMin(), b.xMax() - 1})
      EXPECT_TRUE(home.walls->HasTile({x, y, 0})) << x << "," << y;
  // These rows run five cells past the island at both ends, so the water is checked beyond its
  // corners too.
  for (int x = b.xMin() - 5; x < b.xMax() + 5; ++x)
    for (const int y : {b.yMin() - 1, b.yMax()})
      EXPECT_TRUE(home.waterSource->HasTile({x, y, 0})) << x << "," << y;
  EXPECT_EQ(home.landTile->type, "land");
  EXPECT_EQ(home.wallTile->type, "wall");
  EXPECT_EQ(home.waterTile->type, "water");
}

}  // namespace
}  // namespace game::testing
