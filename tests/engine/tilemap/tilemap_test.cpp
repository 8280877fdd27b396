/*
 * Exercises a tilemap through its public calls: storing shared tiles by cell, keeping a flip with
 * each cell, listing cells in a fixed order, and tracking bounds. The tests share a fixture that
 * builds a grid object with the map on a child. Cells are addressed by x, y and z, and setting a
 * null tile is how a cell is cleared. Bounds grow as tiles are set and keep their size when tiles
 * go, until CompressBounds or ClearAllTiles is called. The last test clones the whole object tree
 * and checks that edits to the copy leave the source alone.
 */
#include "engine/tilemap/tilemap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/tilemap/printers.h"

namespace engine {
namespace {

// Each call makes a separate tile object. The tests compare the shared pointers, so two tiles
// differ even if their contents were equal.
TileRef MakeTile(std::string type) {
  return std::make_shared<const Tile>(Tile{"", 0, std::move(type), {}});
}

class TilemapTest : public testing::Test {
 protected:
  GameObject grid{"grid"};
  // Members are initialised in declaration order, so the grid object exists when this lambda runs.
  // The Grid goes on the parent before the child gets its Tilemap.
  Tilemap& map = [this]() -> Tilemap& {
    grid.AddBehaviour<Grid>();
    return grid.AddChild("land").AddBehaviour<Tilemap>();
  }();
  TileRef land = MakeTile("land");
  TileRef wall = MakeTile("wall");
};

TEST_F(TilemapTest, SetGetAndClearTiles) {
  EXPECT_FALSE(map.HasTile({0, 0, 0}));
  EXPECT_EQ(map.GetTile({0, 0, 0}), nullptr);

  map.SetTile({0, 0, 0}, land);
  map.SetTile({-3, -7, 0}, wall);
  EXPECT_EQ(map.GetTile({0, 0, 0}), land) << "the shared tile itself, not a copy";
  EXPECT_EQ(map.GetTile({-3, -7, 0}), wall);
  EXPECT_FALSE(map.HasTile({0, 0, 1})) << "z is part of the address";
  EXPECT_EQ(map.usedCellCount(), 2);

  map.SetTile({0, 0, 0}, wall);
  EXPECT_EQ(map.GetTile({0, 0, 0}), wall) << "setting again replaces";
  EXPECT_EQ(map.usedCellCount(), 2);

  map.SetTile({0, 0, 0}, nullptr);
  EXPECT_FALSE(map.HasTile({0, 0, 0}));
  map.SetTile({5, 5, 0}, nullptr);  // clearing an empty cell is harmless
  EXPECT_EQ(map.usedCellCount(), 1);

  map.ClearAllTiles();
  EXPECT_EQ(map.usedCellCount(), 0);
  EXPECT_TRUE(map.cellBounds().empty());
  // After a full clear the bounds equal the default value, rather than an empty box left at an old
  // position.
  EXPECT_EQ(map.cellBounds(), CellBounds{});
}

TEST_F(TilemapTest, FlipStaysWithItsCellUntilTheTileIsSetAgain) {
  const TileFlip turned{true, false, true};
  map.SetTile({1, 2, 0}, land, turned);
  EXPECT_EQ(map.GetTileFlip({1, 2, 0}), turned);
  // The flip argument is left out here, which resets the flip even though the tile is the same
  // one.
  map.SetTile({1, 2, 0}, land);
  EXPECT_FALSE(map.GetTileFlip({1, 2, 0}).any());
  map.SetTile({1, 2, 0}, land, turned);
  map.SetTile({1, 2, 0}, nullptr);
  map.SetTile({1, 2, 0}, wall);
  EXPECT_FALSE(map.GetTileFlip({1, 2, 0}).any()) << "a cleared cell forgets its flip";
}

TEST_F(TilemapTest, CopyingTilesFromAnotherMapSharesThemAndStaysIndependent) {
  Tilemap& water = grid.AddChild("water").AddBehaviour<Tilemap>();
  map.SetTile({0, 0, 0}, land);
  map.SetTile({-1, 4, 0}, wall);
  water.SetTile({9, 9, 0}, land);

  for (Vec3Int c : map.GetUsedCells())
    water.SetTile(c, map.GetTile(c));
  water.SetTile({9, 9, 0}, map.GetTile({9, 9, 0}));  // an empty source cell clears the target

  EXPECT_EQ(water.GetTile({0, 0, 0}), land);
  EXPECT_EQ(water.GetTile({-1, 4, 0}), wall);
  EXPECT_FALSE(water.HasTile({9, 9, 0}));
  // Three cells were set in the target and (9, 9) was cleared again. The two left must survive the
  // source being emptied.
  map.ClearAllTiles();
  EXPECT_EQ(water.usedCellCount(), 2);
}

TEST_F(TilemapTest, UsedCellsComeBottomRowFirstThenLeftToRight) {
  // The cells are set out of order, so the sorted result cannot come from insertion order. Sorting
  // goes by y first: both cells at y = -2 come before those at y = 1, and x decides within a row.
  for (Vec3Int c : {Vec3Int{2, 1, 0}, {-4, 3, 0}, {0, -2, 0}, {-1, 1, 0}, {7, -2, 0}})
    map.SetTile(c, land);
  const std::vector<Vec3Int> expected{{0, -2, 0}, {7, -2, 0}, {-1, 1, 0}, {2, 1, 0}, {-4, 3, 0}};
  EXPECT_EQ(map.GetUsedCells(), expected);
  std::vector<Vec3Int> visited;
  map.ForEachTile([&](Vec3Int c, const TileRef& tile, TileFlip) {
    EXPECT_EQ(tile, land);
    visited.push_back(c);
  });
  // ForEachTile must visit in the same order that GetUsedCells returns.
  EXPECT_EQ(visited, expected);
}

struct BoundsCase {
  std::string name;
  std::vector<Vec3Int> set, cleared;
  // A CellBounds is written as its lowest cell and then its size, so one cell at (5, 7) is {{5, 7,
  // 0}, {1, 1, 1}}.
  CellBounds before, after;  // cellBounds before and after CompressBounds
};
void PrintTo(const BoundsCase& c, std::ostream* os) {
  *os << c.name;
}

class TilemapBounds : public TilemapTest, public testing::WithParamInterface<BoundsCase> {};

TEST_P(TilemapBounds, GrowOnSetAndShrinkOnlyWhenCompressed) {
  const BoundsCase& c = GetParam();
  for (Vec3Int cell : c.set)
    map.SetTile(cell, land);
  for (Vec3Int cell : c.cleared)
    map.SetTile(cell, nullptr);
  // Clearing has not shrunk anything yet. In "negative_cells" x runs from -6 to 3 and y from -9 to
  // 3, giving 10 by 13. Compressing without (3, 3) leaves -6 to -2 and -9 to -1, giving 5 by 9.
  EXPECT_EQ(map.cellBounds(), c.before);
  map.CompressBounds();
  EXPECT_EQ(map.cellBounds(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TilemapBounds,
    testing::Values(
        BoundsCase{"empty", {}, {}, {}, {}},
        BoundsCase{"single_cell_away_from_origin",
                   {{5, 7, 0}},
                   {},
                   {{5, 7, 0}, {1, 1, 1}},
                   {{5, 7, 0}, {1, 1, 1}}},
        // Cells over a 5x4 box at the origin; those on its left column and top row go again.
        BoundsCase{"cleared_edges",
                   {{0, 0, 0}, {4, 3, 0}, {1, 1, 0}, {3, 2, 0}, {0, 2, 0}, {2, 3, 0}},
                   {{0, 0, 0}, {0, 2, 0}, {4, 3, 0}, {2, 3, 0}},
                   {{0, 0, 0}, {5, 4, 1}},
                   {{1, 1, 0}, {3, 2, 1}}},
        BoundsCase{"negative_cells",
                   {{-6, -3, 0}, {-2, -9, 0}, {-4, -1, 0}, {3, 3, 0}},
                   {{3, 3, 0}},
                   {{-6, -9, 0}, {10, 13, 1}},
                   {{-6, -9, 0}, {5, 9, 1}}},
        BoundsCase{"all_cleared",
                   {{1, 1, 0}, {2, 2, 0}},
                   {{1, 1, 0}, {2, 2, 0}},
                   {{1, 1, 0}, {2, 2, 1}},
                   {}}),
    [](const auto& test) { return test.param.name; });

TEST_F(TilemapTest, ATemplateCopyCarriesItsOwnTiles) {
  map.SetTile({1, 1, 0}, land);
  auto copy = grid.Clone();
  Tilemap* copied = copy->Find("land")->GetBehaviour<Tilemap>();
  // These are fatal checks because the lines below dereference the pointer, and comparing a map
  // with itself would prove nothing.
  ASSERT_NE(copied, nullptr);
  ASSERT_NE(copied, &map);
  EXPECT_EQ(copied->GetTile({1, 1, 0}), land);
  EXPECT_EQ(copied->cellBounds(), map.cellBounds());

  // One cell is added and another removed in the copy, so sharing in either direction would show
  // up in the source.
  copied->SetTile({2, 2, 0}, wall);
  copied->SetTile({1, 1, 0}, nullptr);
  EXPECT_EQ(map.GetTile({1, 1, 0}), land);
  EXPECT_FALSE(map.HasTile({2, 2, 0}));
  EXPECT_EQ(copied->layoutGrid(), copy->GetBehaviour<Grid>()) << "the copy lies on its own grid";
}

}  // namespace
}  // namespace engine
