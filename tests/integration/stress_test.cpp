// The stress dungeon played through the same entry point as the executable: the grid and the
// full scan play the same game, and a small seeded run plays the game it played when it was
// pinned.

#include <gtest/gtest.h>

#include "app/game_run.h"

namespace {

app::RunResult Stress(int units, long frames, bool naive) {
  app::Options o;
  o.headless = true;
  o.frames = frames;
  o.seed = 5;
  o.stress = units;
  o.naiveTargets = naive;
  o.contentDir = PACKWARDEN_CONTENT;
  o.logLevel = engine::log::Level::kOff;
  return app::RunGame(o);
}

TEST(StressRun, TheGridAndTheFullScanPlayTheSameGame) {
  const app::RunResult grid = Stress(300, 900, false);
  const app::RunResult scan = Stress(300, 900, true);
  ASSERT_TRUE(grid.stress && scan.stress);
  EXPECT_GT(grid.kills + grid.heroDeaths, 0) << "the run should hold a fight to compare";
  EXPECT_EQ(grid.stateHash, scan.stateHash);
  EXPECT_EQ(grid.kills, scan.kills);
  EXPECT_EQ(grid.heroDeaths, scan.heroDeaths);
  EXPECT_EQ(grid.unitsAlive, scan.unitsAlive);
  EXPECT_FALSE(grid.stress->allocsPerFrame) << "only the executable counts allocations";
}

TEST(StressRun, ASmallSeededRunKeepsItsPinnedState) {
  // A change here means the simulation plays differently. If that is meant, pin the new hash.
  const app::RunResult r = Stress(60, 600, false);
  ASSERT_TRUE(r.stress);
  EXPECT_EQ(r.kills, 5);
  EXPECT_EQ(r.heroDeaths, 2);
  EXPECT_EQ(r.unitsAlive, 58);
  EXPECT_EQ(r.stateHash, 0x0261da864b49a6c7u);
}

}  // namespace
