/*
 * Takes example.tmj through the whole path from file to scene: the loader reads it, TileLibrary
 * makes its tiles, and BuildTilemaps hangs one Tilemap per tile layer under a level object. The
 * tests compare the built tilemaps with the map and the library they came from. The last test
 * needs no scene and queries the library alone.
 */
#include "engine/tilemap/map_builder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene/scene.h"

namespace engine {
namespace {

// Members initialise from top to bottom and each needs those above it, so their order matters.
// Every test gets its own build and may change it, as CompressBounds does.
class BuiltExample : public testing::Test {
 protected:
  TiledMap map = LoadTiledMap(std::filesystem::path(PW_TILEMAP_DATA) / "example.tmj");
  TileLibrary tiles{map};
  Scene scene;
  GameObject& level = scene.CreateObject("home");
  std::vector<Tilemap*> built = BuildTilemaps(map, tiles, level);

  // The name must be that of a built layer, since neither lookup is checked for null.
  Tilemap& Layer(const char* name) { return *level.Find(name)->GetBehaviour<Tilemap>(); }
};

TEST_F(BuiltExample, MakesOneNamedTilemapPerTileLayerOnAGrid) {
  ASSERT_NE(level.GetBehaviour<Grid>(), nullptr);
  EXPECT_EQ(level.GetBehaviour<Grid>()->cellSize, kUnitCellSize) << "one tile, one world unit";
  ASSERT_EQ(built.size(), 3u);
  ASSERT_EQ(level.childCount(), 3);
  EXPECT_EQ(built[0], &Layer("land"));
  EXPECT_EQ(built[1], &Layer("walls"));
  EXPECT_EQ(built[2], &Layer("fog"));
  EXPECT_LT(Layer("land").sortingOrder, Layer("walls").sortingOrder);
  EXPECT_EQ(Layer("land").layoutGrid(), level.GetBehaviour<Grid>());
}

TEST_F(BuiltExample, PutsTheEditorsBottomRowAtYZero) {
  Tilemap& land = Layer("land");
  // Shrinks the bounds to the cells in use before they are compared.
  land.CompressBounds();
  EXPECT_EQ(land.cellBounds(), (CellBounds{{0, 0, 0}, {4, 3, 1}}));
  EXPECT_EQ(land.usedCellCount(), 11);
  EXPECT_FALSE(land.HasTile({1, 1, 0})) << "the gap in the middle row";
  // The editor counts rows from the top: row 0 of 3 becomes y = 3 - 1 - 0 = 2.
  EXPECT_EQ(land.GetTile({0, 2, 0}), tiles.FindByType("land")) << "top-left in the editor";
  EXPECT_EQ(land.GetTile({3, 0, 0}), tiles.FindByType("wall")) << "bottom-right in the editor";
  EXPECT_EQ(land.GetTile({3, 0, 0}), tiles.Find("terrain", 1));
  EXPECT_EQ(land.GetTile({3, 0, 0})->sprite, map.tilesets[1].Find(1)->sprite);
  EXPECT_EQ(land.CellToWorld({3, 0, 0}), (Vec3{3, 0, 0}));
}

TEST_F(BuiltExample, KeepsFlipsAndSharesTilesAcrossLayers) {
  Tilemap& walls = Layer("walls");
  EXPECT_EQ(walls.GetTileFlip({0, 2, 0}), (TileFlip{true, false, false}));
  EXPECT_EQ(walls.GetTileFlip({3, 2, 0}), (TileFlip{false, true, true}));
  EXPECT_EQ(walls.GetTileFlip({0, 0, 0}), (TileFlip{false, false, true}));
  // The flip belongs to the cell, not the tile, so both layers can hold the same tile.
  EXPECT_EQ(walls.GetTile({3, 0, 0}), Layer("land").GetTile({3, 0, 0}));
  EXPECT_EQ(WallRectangles(walls).size(), 4u) << "four corner cells, none touching";
}

TEST_F(BuiltExample, AHiddenLayerIsBuiltInactiveWithItsTint) {
  const Tilemap& fog = Layer("fog");
  EXPECT_FALSE(fog.gameObject().activeSelf());
  EXPECT_EQ(fog.usedCellCount(), 3);
  EXPECT_FLOAT_EQ(fog.color.r, 1);
  EXPECT_FLOAT_EQ(fog.color.g, 0);
  // 0.5 * 128 / 255 is about 0.251.
  EXPECT_FLOAT_EQ(fog.color.a, 0.5f * 128 / 255.0f) << "tint alpha times layer opacity";
  EXPECT_TRUE(Layer("land").gameObject().activeSelf());
}

TEST(TileLibrary, HasEveryTilesetTileAndNothingElse) {
  const TiledMap map = LoadTiledMap(std::filesystem::path(PW_TILEMAP_DATA) / "example.tmj");
  const TileLibrary tiles(map);
  // The first number is the tileset's position in the map, the second the tile's id within that
  // tileset.
  const TileRef flag = tiles.Get(2, 5);
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(flag->tileset, "markers");
  EXPECT_EQ(flag->id, 5);
  EXPECT_EQ(tiles.Get(map.FindObjectLayer("spawners")->Find("marker")->tile), flag);
  EXPECT_EQ(tiles.Get(2, 1), nullptr) << "a gap in a collection";
  // The map has tilesets 0 to 2, so this index is one past the last.
  EXPECT_EQ(tiles.Get(3, 0), nullptr);
  EXPECT_EQ(tiles.Get(LayerTile{}), nullptr);
  EXPECT_EQ(tiles.Find("nowhere", 0), nullptr);
  EXPECT_EQ(tiles.FindByType("lava"), nullptr);
}

}  // namespace
}  // namespace engine
