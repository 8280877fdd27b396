/*
 * Checks how the used cells of a tilemap are merged into a few rectangles, first in cell
 * coordinates and then as boxes in world space. The table-driven test compares the exact list of
 * rectangles and then recounts the covered cells on its own. The later tests send cells through a
 * scaled, shifted or mirrored transform and compare the resulting boxes. Expected rectangles are
 * listed in the order the merge returns them, from the lowest row up and from left to right.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/tilemap/printers.h"
#include "engine/tilemap/tilemap.h"

namespace engine {
namespace {

using Cells = std::vector<Vec3Int>;

// Cells from rows of text, the first row the highest; '#' is a wall. The last row is y = 0.
Cells FromRows(const std::vector<std::string>& rows) {
  // For {"#..", "###"} the first row gets y = 2 - 1 - 0 = 1 and gives (0, 1), and the second gives
  // (0, 0) to (2, 0). No rows give no cells, since the subtraction is done inside the loop. Rows
  // may differ in length.
  Cells cells;
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t x = 0; x < rows[r].size(); ++x)
      if (rows[r][x] == '#')
        cells.push_back({static_cast<int>(x), static_cast<int>(rows.size() - 1 - r), 0});
  return cells;
}

struct WallCase {
  std::string name;
  Cells cells;
  // Compared as a whole vector, so the order counts as well as the rectangles.
  std::vector<CellBounds> rects;
};
void PrintTo(const WallCase& c, std::ostream* os) {
  *os << c.name;
}

class WallMerge : public testing::TestWithParam<WallCase> {
 protected:
  GameObject object{"walls"};
  Tilemap& map = object.AddBehaviour<Tilemap>();
  TileRef wall = std::make_shared<const Tile>();
};

TEST_P(WallMerge, CoversEveryUsedCellOnceWithFewRectangles) {
  for (Vec3Int c : GetParam().cells)
    map.SetTile(c, wall);
  // In "l_shape" the bottom row is 4 wide and the three rows above are 1 wide. Rows join when
  // their x extent matches, which gives one 4 by 1 and one 1 by 3 rectangle.
  const std::vector<CellBounds> rects = MergeUsedCells(map);
  EXPECT_EQ(rects, GetParam().rects);

  // The keys leave z out, so a cell used on two z counts once here too.
  std::set<std::tuple<int, int>> covered, used;
  for (Vec3Int c : GetParam().cells)
    used.insert({c.x, c.y});
  // Maxima are exclusive. A failed insert means that two rectangles share a cell, while the
  // comparison after the loop catches gaps and cells covered by mistake. The ring, for example,
  // needs 5 + 3 + 3 + 5 = 16 cells.
  for (const CellBounds& r : rects)
    for (int y = r.yMin(); y < r.yMax(); ++y)
      for (int x = r.xMin(); x < r.xMax(); ++x)
        EXPECT_TRUE(covered.insert({x, y}).second) << "overlap at " << x << "," << y;
  EXPECT_EQ(covered, used);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WallMerge,
    testing::Values(WallCase{"empty", {}, {}},
                    WallCase{"single_cell", {{-3, 2, 0}}, {{{-3, 2, 0}, {1, 1, 1}}}},
                    WallCase{"l_shape",
                             FromRows({"#...",  //
                                       "#...",  //
                                       "#...",  //
                                       "####"}),
                             {{{0, 0, 0}, {4, 1, 1}}, {{0, 1, 0}, {1, 3, 1}}}},
                    WallCase{"ring_with_a_hole",
                             FromRows({"#####",  //
                                       "#...#",  //
                                       "#...#",  //
                                       "#...#",  //
                                       "#####"}),
                             {{{0, 0, 0}, {5, 1, 1}},
                              {{0, 1, 0}, {1, 3, 1}},
                              {{4, 1, 0}, {1, 3, 1}},
                              {{0, 4, 0}, {5, 1, 1}}}},
                    // Rows of the same extent with an empty row between them stay apart.
                    WallCase{"gap_between_rows",
                             FromRows({"###", "...", "###"}),
                             {{{0, 0, 0}, {3, 1, 1}}, {{0, 2, 0}, {3, 1, 1}}}},
                    // A cell used on two z is one wall cell.
                    WallCase{"same_cell_on_two_z",
                             {{-1, -1, 0}, {0, -1, 0}, {0, -1, 1}},
                             {{{-1, -1, 0}, {2, 1, 1}}}}),
    [](const auto& test) { return test.param.name; });

TEST(WallRectangles, AreWorldBoxesThroughTheGrid) {
  GameObject object("level");
  object.transform.localPosition = {10, -5, 0};
  object.transform.localScale = {2, 2, 1};
  object.AddBehaviour<Grid>();
  Tilemap& map = object.AddChild("walls").AddBehaviour<Tilemap>();
  const auto wall = std::make_shared<const Tile>();
  for (Vec3Int c : FromRows({"#..", "###"}))
    map.SetTile(c - Vec3Int{1, 1, 0}, wall);  // cells (-1, -1)..(1, -1) and (-1, 0)

  const std::vector<Bounds> boxes = WallRectangles(map);
  // Stops the test before the indexing below if the count is wrong.
  ASSERT_EQ(boxes.size(), 2u);
  // World x is 10 + 2 * cell x and world y is -5 + 2 * cell y. The bottom row spans cell edges -1
  // to 2 in x and -1 to 0 in y, so it runs from (8, -7) to (14, -5). The boxes are flat in z.
  EXPECT_EQ(boxes[0], Bounds::FromMinMax({8, -7, 0}, {14, -5, 0}));
  EXPECT_EQ(boxes[1], Bounds::FromMinMax({8, -5, 0}, {10, -3, 0}));
}

TEST(WallRectangles, AMirroredGridStillGivesBoxesWithMinBelowMax) {
  GameObject object("mirrored");
  object.transform.localScale = {-1, 1, 1};
  Tilemap& map = object.AddBehaviour<Tilemap>();
  map.SetTile({0, 0, 0}, std::make_shared<const Tile>());
  map.SetTile({1, 0, 0}, map.GetTile({0, 0, 0}));
  // The two cells span 0 to 2 in x, which the scale of -1 turns into 0 to -2. The ends must be
  // swapped to give -2 to 0.
  EXPECT_EQ(WallRectangles(map), std::vector<Bounds>{Bounds::FromMinMax({-2, 0, 0}, {0, 1, 0})});
}

}  // namespace
}  // namespace engine
