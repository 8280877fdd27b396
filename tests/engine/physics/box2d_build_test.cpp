// The parts of Box2D that the game builds in place of its own: the small-object allocator and
// the profile timers.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

struct Block {
  void* p;
  int size;
  unsigned char fill;
};

bool Intact(const Block& b) {
  const auto* bytes = static_cast<const unsigned char*>(b.p);
  return std::all_of(bytes, bytes + b.size, [&](unsigned char c) { return c == b.fill; });
}

// A deterministic shuffle, the same on every machine.
void Shuffle(std::vector<Block>& blocks, std::uint32_t seed) {
  for (std::size_t i = blocks.size(); i > 1; --i) {
    seed = seed * 1664525u + 1013904223u;
    std::swap(blocks[i - 1], blocks[(seed >> 8) % i]);
  }
}

TEST(Box2DBlockAllocatorTest, BlocksOfEverySizeKeepTheirBytesThroughChurn) {
  b2BlockAllocator allocator;
  // Every size Box2D may ask for, the largest going to the heap, several chunks of each.
  const std::vector<int> sizes = {1,   15,  16,  17,  33,  64,  95,  100, 128, 160, 200, 224,
                                  250, 256, 300, 384, 448, 500, 512, 600, 640, 641, 4000};
  std::vector<Block> live;
  unsigned char fill = 1;
  auto make = [&](int size) {
    void* p = allocator.Allocate(size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << "size " << size;
    std::memset(p, fill, static_cast<std::size_t>(size));
    live.push_back({p, size, fill});
    fill = static_cast<unsigned char>(fill % 250 + 1);
  };
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 120; ++i)
      for (int size : sizes)
        make(size);
    Shuffle(live, static_cast<std::uint32_t>(round));
    for (std::size_t i = 0; i < live.size() / 2; ++i) {
      EXPECT_TRUE(Intact(live.back()));
      allocator.Free(live.back().p, live.back().size);
      live.pop_back();
    }
  }
  EXPECT_TRUE(std::all_of(live.begin(), live.end(), Intact)) << "no two live blocks overlap";
  EXPECT_EQ(allocator.Allocate(0), nullptr);
  allocator.Clear();
  for (Block& b : live)
    if (b.size > 640) allocator.Free(b.p, b.size);  // Clear leaves the heap's blocks alone
  live.clear();
  make(100);
  EXPECT_TRUE(Intact(live.back()));
  allocator.Free(live.back().p, live.back().size);
}

// Box2D walks its bodies and contacts newest first; after a churn the blocks made next must lie
// one below the other, so that walk goes up through memory instead of wherever blocks were freed.
TEST(Box2DBlockAllocatorTest, AfterChurnEachNewBlockLiesBelowTheOneBefore) {
  constexpr int kContactSize = 200;
  b2BlockAllocator allocator;
  std::vector<Block> live;
  for (int i = 0; i < 600; ++i)
    live.push_back({allocator.Allocate(kContactSize), kContactSize, 0});
  Shuffle(live, 7);
  for (int i = 0; i < 300; ++i) {
    allocator.Free(live.back().p, kContactSize);
    live.pop_back();
  }
  std::vector<std::uintptr_t> made;
  for (int i = 0; i < 200; ++i)
    made.push_back(reinterpret_cast<std::uintptr_t>(allocator.Allocate(kContactSize)));
  int upward = 0;  // at most one: where the walk down wraps round to the top
  for (std::size_t i = 1; i < made.size(); ++i)
    upward += made[i] > made[i - 1] ? 1 : 0;
  EXPECT_LE(upward, 1);
  // A block given back at once is the next one handed out: the walk down loses no place.
  allocator.Free(reinterpret_cast<void*>(made.back()), kContactSize);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(allocator.Allocate(kContactSize)), made.back());
  for (std::uintptr_t p : made)
    allocator.Free(reinterpret_cast<void*>(p), kContactSize);
  for (const Block& b : live)
    allocator.Free(b.p, kContactSize);
}

// Nothing reads Box2D's step profile; its timers must not read the clock for it.
TEST(Box2DTimerTest, ProfileTimersKeepNoTime) {
  b2Timer timer;
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  EXPECT_EQ(timer.GetMilliseconds(), 0.0f);
  timer.Reset();
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  EXPECT_EQ(timer.GetMilliseconds(), 0.0f);
}

}  // namespace
