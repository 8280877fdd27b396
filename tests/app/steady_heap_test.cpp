// A fight takes nothing from the heap once it runs: every list it fills has its room by then, and
// every object, sound, hit and callback it makes takes the room of one that went. Counted by the
// same replacement of operator new (and, with the GNU C library, malloc) that the game links.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>

#include "app/game_run.h"
#include "app/heap_count.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/sanitizers.h"
#include "engine/ui/button.h"

namespace {

#ifdef PACKWARDEN_ASAN
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
constexpr const char* kNotPooled =
    "the sanitizers give every object a heap block of its own: nothing is pooled here";

TEST(SteadyHeap, AFightInTheStressDungeonTakesNothingFromTheHeap) {
  if (!kPooled) GTEST_SKIP() << kNotPooled;
  for (const bool naive : {false, true}) {
    SCOPED_TRACE(naive ? "the full scan" : "the grid");
    app::Options o;
    o.headless = true;
    o.frames = 3000;  // as the stress run it guards: kinds that die late come in too
    o.stress = 1000;
    o.naiveTargets = naive;
    // Ads answer after a delay in real time, at any frame: their own test is below.
    o.ads = engine::services::AdFill::kSilent;
    o.contentDir = PACKWARDEN_CONTENT;
    o.logLevel = engine::log::Level::kOff;
    const app::RunResult r = app::RunGame(o, app::HeapAllocations);
    ASSERT_TRUE(r.stress && r.stress->allocsPerFrame);
    EXPECT_GT(r.kills, 0) << "the run should hold a fight with deaths";
    EXPECT_GT(r.heroDeaths, 0) << "and the hero's respawn";
    EXPECT_EQ(*r.stress->allocsPerFrame, 0.0);
  }
}

// What an ad's answer carries to the main thread (its slot, the ad, an error) and what a
// corpse's button keeps (the frame, the corpse, the action): more than two pointers each.
TEST(SteadyHeap, CallbacksKeepWhatTheyCaptureInTheirOwnRoom) {
  if (!kPooled) GTEST_SKIP() << kNotPooled;
  engine::MainThreadQueue queue;
  const auto owner = std::make_shared<int>(0);
  std::array<std::uintptr_t, 6> answer{1, 2, 3, 4, 5, 6};
  std::array<std::uintptr_t, 3> corpse{7, 8, 9};
  std::uintptr_t sum = 0;

  const std::uint64_t before = app::HeapAllocations();
  for (int round = 0; round < 3; ++round) {
    queue.Enqueue([slot = std::weak_ptr<int>(owner), ad = owner, answer, &sum] {
      if (slot.lock() == ad) sum += answer.back();
    });
    queue.Enqueue([answer, &sum] { sum += answer.front(); });
    engine::ui::Button::Action press = [corpse, &sum] { sum += corpse[1]; };
    const engine::ui::Button::Action copy = press;
    copy();
    queue.RunPending();
  }
  EXPECT_EQ(app::HeapAllocations() - before, 0u);
  EXPECT_EQ(sum, 3u * (6 + 1 + 8)) << "every callback ran once a round";
}

}  // namespace
