/*
 * Checks the block pool at two levels: directly, through BlockPool's Allocate and Free, and
 * through what is built on it, PoolVector and the scene's objects. The direct tests pin which
 * sizes share a freed block and when a new chunk is taken. The scene test compares PoolChunkCount
 * as figures are made, destroyed and made again, so room that is not reused shows as growth.
 */
#include "engine/core/block_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

bool Aligned(const void* p) {
  return reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t) == 0;
}

TEST(BlockPoolTest, AFreedBlockServesTheNextOfItsSizeAndNoOther) {
  struct Case {
    std::size_t size;
    std::size_t sameClass;   // a size that shares its blocks
    std::size_t otherClass;  // a size that does not
  };
  // The cases sit at the edges of 16-byte classes: 100 rounds up to 112, so a request for 112 gets
  // the freed block while 96 belongs to the class below; 0 shares the class of 1 to 16.
  for (const Case c : {Case{0, 1, 17}, Case{1, 16, 17}, Case{17, 32, 33}, Case{100, 112, 96},
                       Case{1024, 1009, 1008}}) {
    SCOPED_TRACE(c.size);
    BlockPool pool;
    void* a = pool.Allocate(c.size);
    EXPECT_TRUE(Aligned(a));
    std::memset(a, 0xab, c.size);
    pool.Free(a, c.size);
    // The other size is asked for while the freed block is still waiting, so a pool that mixed its
    // classes could hand it out here.
    void* other = pool.Allocate(c.otherClass);
    EXPECT_NE(other, a);
    void* same = pool.Allocate(c.sameClass);
    EXPECT_EQ(same, a);
    pool.Free(other, c.otherClass);
    pool.Free(same, c.sameClass);
  }
  BlockPool pool;
  EXPECT_THROW((void)pool.Allocate(BlockPool::kLargest + 1), std::length_error);
}

TEST(BlockPoolTest, BlocksAreApartAndAChunkIsTakenOnlyWhenASizeRunsOut) {
  BlockPool pool;
  constexpr std::size_t kSize = 48;
  // Integer division gives the whole blocks that fit a chunk, so the loop below fills the first
  // chunk exactly and the request after it must take a second.
  constexpr std::size_t kPerChunk = BlockPool::kChunkBytes / kSize;
  std::vector<unsigned char*> blocks;
  for (std::size_t i = 0; i < kPerChunk; ++i) {
    blocks.push_back(static_cast<unsigned char*>(pool.Allocate(kSize)));
    std::memset(blocks.back(), static_cast<int>(i & 0xff), kSize);
  }
  EXPECT_EQ(pool.chunkCount(), 1u);
  for (std::size_t i = 0; i < kPerChunk; ++i) {
    ASSERT_TRUE(Aligned(blocks[i]));
    for (std::size_t k = 0; k < kSize; ++k)
      ASSERT_EQ(blocks[i][k], i & 0xff) << "block " << i << " was overwritten by another";
  }
  void* more = pool.Allocate(kSize);
  EXPECT_EQ(pool.chunkCount(), 2u);
  pool.Free(more, kSize);
  for (unsigned char* b : blocks)
    pool.Free(b, kSize);
  // Every block is free again: a second round takes none.
  for (std::size_t i = 0; i <= kPerChunk; ++i)
    blocks.push_back(static_cast<unsigned char*>(pool.Allocate(kSize)));
  EXPECT_EQ(pool.chunkCount(), 2u);
  // The first kPerChunk entries are pointers already freed above; starting past them frees the
  // second round's blocks once each.
  for (std::size_t i = kPerChunk; i < blocks.size(); ++i)
    pool.Free(blocks[i], kSize);
}

TEST(BlockPoolTest, ContainersBeyondTheLargestBlockUseTheHeap) {
  PoolVector<std::uint64_t> big(BlockPool::kLargest);  // eight times the largest block
  for (std::size_t i = 0; i < big.size(); ++i)
    big[i] = i;
  // Growing to four times the length makes the vector move its numbers to new storage; the last
  // old one must come along.
  big.resize(4 * BlockPool::kLargest);
  EXPECT_EQ(big[BlockPool::kLargest - 1], BlockPool::kLargest - 1);
  PoolVector<std::uint64_t> copy = big;
  EXPECT_EQ(copy, big);
}

// A figure as the game makes them: an object with a sprite and a child with another.
GameObject& MakeFigure(Scene& scene) {
  GameObject& go = scene.CreateObject("Figure");
  go.AddBehaviour<SpriteRenderer>().material.SetFloat("_BlinkLimit", 1);
  go.AddChild("Hand").AddBehaviour<SpriteRenderer>();
  return go;
}

TEST(BlockPoolTest, ObjectsComeFromThePoolAndThoseMadeAfterOthersWentTakeTheirRoom) {
  Scene scene("pool");
  constexpr int kFigures = 300;  // 1,200 parts: several chunks of any size an object has
  const auto makeAll = [&] {
    std::vector<Ref<GameObject>> made;
    for (int i = 0; i < kFigures; ++i)
      made.emplace_back(MakeFigure(scene));
    return made;
  };
  // Earlier tests in the same process may have left chunks behind, so growth is measured from
  // here.
  const std::size_t before = PoolChunkCount();
  std::vector<Ref<GameObject>> figures = makeAll();
  const std::size_t grown = PoolChunkCount();
  if (grown == 0) GTEST_SKIP() << "this build does not pool (the sanitizers see every object)";
  EXPECT_GE(grown - before, 4u);
  const GameObject& one = *figures.front();
  EXPECT_TRUE(PoolOwns(&one) && PoolOwns(&one.child(0)) && PoolOwns(&one.behaviour(0)))
      << "the objects and their behaviours did not come from the pool";
  for (const auto& f : figures)
    f->Destroy();
  scene.FlushDestroyed();
  for (const auto& f : figures)
    EXPECT_FALSE(f) << "a pooled object's handle must still turn empty";
  // The handles go too (their cells are pooled blocks as well), as a game's would.
  figures.clear();
  figures = makeAll();
  EXPECT_EQ(PoolChunkCount(), grown) << "new objects took new room instead of that of the old";
}

}  // namespace
}  // namespace engine
