/*
 * Checks the conversion between cells and world positions, for a Grid alone and for a Tilemap with
 * and without one. A cell's corner is the object's position plus the cell index times cell size
 * times scale, and the way back takes the floor. The parameterised suite derives its expected
 * values from that formula, while the single tests use exact numbers.
 */
#include "engine/tilemap/grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/tilemap/printers.h"
#include "engine/tilemap/tilemap.h"

namespace engine {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

struct Placement {
  std::string name;
  Vec3 position;
  Vec3 scale;
  Vec3 cellSize;
};
// GoogleTest picks this overload up by argument type and prints the case's name in place of its
// raw bytes.
void PrintTo(const Placement& c, std::ostream* os) {
  *os << c.name;
}

class GridPlacement : public testing::TestWithParam<Placement> {
 protected:
  // Must stay above grid: members initialise in order, and grid refers to a behaviour added to
  // this object.
  GameObject object{"grid"};
  Grid& grid = object.AddBehaviour<Grid>();
  void SetUp() override {
    object.transform.localPosition = GetParam().position;
    object.transform.localScale = GetParam().scale;
    grid.cellSize = GetParam().cellSize;
  }
};

TEST_P(GridPlacement, CellsAndWorldPositionsRoundTrip) {
  const Placement& p = GetParam();
  // World size of one cell. For moved_and_scaled it is (2, 0.5), so cell (3, 5) has its corner at
  // (-4 + 6, 6 + 2.5) = (2, 8.5) and its centre at (3, 8.75).
  const Vec3 step{p.cellSize.x * p.scale.x, p.cellSize.y * p.scale.y, 0};
  for (Vec3Int cell : {Vec3Int{0, 0, 0}, {3, 5, 0}, {-1, -1, 0}, {-7, 2, 0}, {12, -30, 0}}) {
    const std::string at = "cell " + std::to_string(cell.x) + "," + std::to_string(cell.y);
    const Vec3 corner = grid.CellToWorld(cell);
    ExpectNear(corner,
               p.position + Vec3{static_cast<float>(cell.x) * step.x,
                                 static_cast<float>(cell.y) * step.y, 0},
               at + ": origin corner");
    ExpectNear(grid.GetCellCenterWorld(cell), corner + step * 0.5f, at + ": centre");
    EXPECT_EQ(grid.WorldToCell(grid.GetCellCenterWorld(cell)), cell) << at;
    // Just inside the cell from its corner, and just outside it below and to the left: floor, not
    // rounding towards zero, so this holds for negative cells too.
    EXPECT_EQ(grid.WorldToCell(corner + step * 0.01f), cell) << at;
    // At the origin with unit cells, cell (-1, -1) has its corner at -1; a hundredth below is
    // -1.01, whose floor is -2.
    EXPECT_EQ(grid.WorldToCell(corner - step * 0.01f), (cell - Vec3Int{1, 1, 0})) << at;
  }
}

// The lambda turns each case's name into part of the test name, so names must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridPlacement,
    testing::Values(Placement{"at_origin", {0, 0, 0}, {1, 1, 1}, {1, 1, 0}},
                    Placement{"moved", {10.5f, -3.25f, 0}, {1, 1, 1}, {1, 1, 0}},
                    Placement{"moved_and_scaled", {-4, 6, 0}, {2, 0.5f, 1}, {1, 1, 0}},
                    Placement{"half_cells", {1, 1, 0}, {1, 1, 1}, {0.5f, 0.5f, 0}}),
    [](const auto& test) { return test.param.name; });

TEST(Grid, CellZDoesNotLeaveTheGridPlane) {
  // The dungeon's entry point is taken from cell (4, 4, 4) and halved to the first room's centre.
  GameObject object("grid");
  const Grid& grid = object.AddBehaviour<Grid>();
  EXPECT_EQ(grid.CellToWorld({4, 4, 4}), (Vec3{4, 4, 0}));
  EXPECT_EQ(grid.WorldToCell({4.5f, 4.5f, 9}), (Vec3Int{4, 4, 0}));
}

TEST(Grid, ATilemapConvertsThroughItsGridAndItsOwnOffset) {
  GameObject object("level");
  object.transform.localPosition = {100, 50, 0};
  object.transform.localScale = {2, 2, 1};
  object.AddBehaviour<Grid>();
  GameObject& child = object.AddChild("walls");
  child.transform.localPosition = {0.5f, 0, 0};  // in the grid's space, before its scale
  const Tilemap& map = child.AddBehaviour<Tilemap>();

  EXPECT_EQ(map.CellToWorld({0, 0, 0}), (Vec3{101, 50, 0}));
  // The offset is added before the scale: x = 100 + (-2 + 0.5) * 2 = 97 and y = 50 + 3 * 2 = 56.
  EXPECT_EQ(map.CellToWorld({-2, 3, 0}), (Vec3{97, 56, 0}));
  EXPECT_EQ(map.GetCellCenterWorld({-2, 3, 0}), (Vec3{98, 57, 0}));
  EXPECT_EQ(map.WorldToCell({97.5f, 56.5f, 0}), (Vec3Int{-2, 3, 0}));
  // Slightly left of and below the tilemap's origin at (101, 50): both axes give -0.05 cells, and
  // the floor is -1.
  EXPECT_EQ(map.WorldToCell({100.9f, 49.9f, 0}), (Vec3Int{-1, -1, 0}));
}

TEST(Grid, ATilemapWithoutAGridUsesOneUnitCells) {
  GameObject object("loose");
  object.transform.localPosition = {-2, 0, 0};
  const Tilemap& map = object.AddBehaviour<Tilemap>();
  EXPECT_EQ(map.layoutGrid(), nullptr);
  EXPECT_EQ(map.CellToWorld({1, -1, 0}), (Vec3{-1, -1, 0}));
  // Relative to the object x is -0.5, so the floor is -1.
  EXPECT_EQ(map.WorldToCell({-2.5f, 0.5f, 0}), (Vec3Int{-1, 0, 0}));
}

}  // namespace
}  // namespace engine
