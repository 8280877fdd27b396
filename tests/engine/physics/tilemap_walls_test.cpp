#include "engine/physics/tilemap_walls.h"

#include "engine/physics/collider2d.h"
#include "engine/tilemap/tilemap.h"
#include "physics_fixture.h"

namespace engine {
namespace {

// A wall column at x = 3 on a grid moved to (1, 0): a figure walking right stops before it, and
// once the walls are removed it walks through.
TEST(TilemapWalls, WallCellsStopBodiesUntilRemoved) {
  Scene scene;
  PhysicsWorld world(scene);
  GameObject& grid = scene.CreateObject("grid");
  grid.transform.localPosition = {1, 0, 0};
  auto& walls = grid.AddChild("walls").AddBehaviour<Tilemap>();
  auto tile = std::make_shared<Tile>();
  for (int y = -3; y <= 3; ++y)
    walls.SetTile({2, y, 0}, tile);  // world x from 3 to 4
  const std::vector<StaticBoxId> ids = AddTilemapWalls(world, walls);
  EXPECT_EQ(ids.size(), 1u) << "one column merges into one box";

  GameObject& hero = scene.CreateObject("hero");
  auto& body = hero.AddBehaviour<Rigidbody2D>();
  hero.AddBehaviour<CircleCollider2D>().radius = 0.4f;
  for (int i = 0; i < 120; ++i) {
    body.setVelocity({3, 0});
    world.Step(test::kDt);
  }
  EXPECT_LT(hero.transform.position().x, 2.61f);
  EXPECT_GT(hero.transform.position().x, 2.5f);

  for (StaticBoxId id : ids)
    world.RemoveStaticBox(id);
  for (int i = 0; i < 60; ++i) {
    body.setVelocity({3, 0});
    world.Step(test::kDt);
  }
  EXPECT_GT(hero.transform.position().x, 4.5f);
}

}  // namespace
}  // namespace engine
