// A quit signal at any moment after main began stops the run politely: one that comes while the
// game is still starting ends the run before its first frame, as a quit would, and the process
// goes on to exit normally.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "app/game_run.h"
#include "engine/core/quit_signal.h"
#include "support/temp_path.h"

namespace {

TEST(QuitSignal, OneDuringStartUpEndsTheRunBeforeItsFirstFrame) {
  const std::filesystem::path data = testsupport::TempPath("packwarden-quit-signal");
  std::filesystem::remove_all(data);
  app::Options o;
  o.headless = true;
  o.frames = 1000000000;  // would not end within the test's time
  o.seed = 5;
  o.contentDir = PACKWARDEN_CONTENT;
  o.dataDir = data;
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    engine::quit_signal::Install();
    std::raise(sig);
    const app::RunResult r = app::RunGame(o);
    EXPECT_EQ(r.frames, 0) << sig;
    EXPECT_EQ(r.seed, 5u);
    EXPECT_FALSE(std::filesystem::exists(data / "gamesave.dat")) << "nothing was played";
    engine::quit_signal::Forget();
  }
  std::filesystem::remove_all(data);
}

}  // namespace
