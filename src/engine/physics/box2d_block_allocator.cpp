// Box2D's small-object allocator, built in place of its own. Box2D's hands out the block freed
// last: after a long fight, with contacts made and broken every step and figures dying and
// respawning, the contacts and bodies that a step walks one after the other lie scattered over
// the whole pool, and a large crowd's step waits on memory. Box2D walks its lists newest first;
// this allocator goes down through the pool, each block below the one handed out before it
// (wrapping round at the bottom), so a walk from newest to oldest goes up through memory in long
// runs. Addresses are all that change: Box2D orders nothing by them.
#include <box2d/b2_block_allocator.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr int32 kChunkSize = 16 * 1024;  // chunks are aligned to their size
constexpr int32 kMaxBlockSize = 640;
constexpr int32 kBlockSizes[b2_blockSizeCount] = {16,  32,  64,  96,  128, 160, 192,
                                                  224, 256, 320, 384, 448, 512, 640};
constexpr int32 kWords = kChunkSize / 16 / 64;  // a bit per block of the smallest size

constexpr int32 SizeIndex(int32 size) {
  int32 i = 0;
  while (kBlockSizes[i] < size)
    ++i;
  return i;
}

}  // namespace

// The head at the start of each chunk: which of its blocks are free.
struct b2Block {
  std::uint64_t free[kWords];
  int32 ordinal;  // its place among the chunks of its block size
  int32 freeCount;
};

// The chunks of one block size, in the order they were made, and where the search for the next
// block starts: at the block handed out last (free again if it was given back at once).
struct b2Chunk {
  b2Block** chunks;
  int32 count;
  int32 capacity;
  int32 freeBlocks;
  int32 nextChunk;
  int32 nextBlock;
};

namespace {

constexpr int32 kHeadSize = (static_cast<int32>(sizeof(b2Block)) + 15) / 16 * 16;

int32 BlockCount(int32 index) {
  return (kChunkSize - kHeadSize) / kBlockSizes[index];
}

// The highest free block of `chunk` at or below `from`, or -1.
int32 FreeAtOrBelow(const b2Block& chunk, int32 from) {
  for (int32 word = from / 64; word >= 0; --word) {
    std::uint64_t bits = chunk.free[word];
    const int32 top = from - word * 64;  // bits above it are not wanted
    if (top < 63) bits &= (std::uint64_t{2} << top) - 1;
    if (bits) return word * 64 + 63 - std::countl_zero(bits);
  }
  return -1;
}

void AddChunk(b2Chunk& size, int32 index) {
  if (size.count == size.capacity) {
    const int32 capacity = size.capacity ? size.capacity * 2 : 16;
    auto** chunks =
        static_cast<b2Block**>(b2Alloc(capacity * static_cast<int32>(sizeof(b2Block*))));
    if (size.count) std::memcpy(chunks, size.chunks, size.count * sizeof(b2Block*));
    b2Free(size.chunks);
    size.chunks = chunks;
    size.capacity = capacity;
  }
  void* memory = std::aligned_alloc(kChunkSize, kChunkSize);
  if (!memory) throw std::bad_alloc();
  auto* chunk = new (memory) b2Block{};
  const int32 blocks = BlockCount(index);
  for (int32 b = 0; b < blocks; ++b)
    chunk->free[b / 64] |= std::uint64_t{1} << (b % 64);
  chunk->freeCount = blocks;
  chunk->ordinal = size.count;
  size.chunks[size.count++] = chunk;
  size.freeBlocks += blocks;
  // The next block comes from the top of the new chunk.
  size.nextChunk = chunk->ordinal;
  size.nextBlock = blocks - 1;
}

}  // namespace

// m_chunks holds one b2Chunk per block size; m_chunkCount counts the chunks of all sizes;
// the free lists are not used.
b2BlockAllocator::b2BlockAllocator() {
  m_chunkSpace = b2_blockSizeCount;
  m_chunkCount = 0;
  m_chunks = static_cast<b2Chunk*>(b2Alloc(m_chunkSpace * static_cast<int32>(sizeof(b2Chunk))));
  for (int32 i = 0; i < b2_blockSizeCount; ++i) {
    m_chunks[i] = b2Chunk{};
    m_freeLists[i] = nullptr;
  }
}

b2BlockAllocator::~b2BlockAllocator() {
  Clear();
  b2Free(m_chunks);
}

void* b2BlockAllocator::Allocate(int32 size) {
  if (size == 0) return nullptr;
  if (size > kMaxBlockSize) return b2Alloc(size);
  const int32 index = SizeIndex(size);
  b2Chunk& sized = m_chunks[index];
  if (sized.freeBlocks == 0) {
    AddChunk(sized, index);
    ++m_chunkCount;
  }
  // Down from the last block handed out; some block is free, so the search ends.
  int32 at = sized.nextChunk, from = sized.nextBlock;
  for (;;) {
    b2Block& chunk = *sized.chunks[at];
    const int32 block = chunk.freeCount > 0 ? FreeAtOrBelow(chunk, from) : -1;
    if (block >= 0) {
      chunk.free[block / 64] &= ~(std::uint64_t{1} << (block % 64));
      --chunk.freeCount;
      --sized.freeBlocks;
      sized.nextChunk = at;
      sized.nextBlock = block;
      return reinterpret_cast<int8*>(&chunk) + kHeadSize + block * kBlockSizes[index];
    }
    at = at > 0 ? at - 1 : sized.count - 1;
    from = BlockCount(index) - 1;
  }
}

void b2BlockAllocator::Free(void* p, int32 size) {
  if (size == 0) return;
  if (size > kMaxBlockSize) {
    b2Free(p);
    return;
  }
  const int32 index = SizeIndex(size);
  const auto address = reinterpret_cast<std::uintptr_t>(p);
  auto* chunk = reinterpret_cast<b2Block*>(address & ~std::uintptr_t{kChunkSize - 1});
  const auto block = static_cast<int32>(
      (address - reinterpret_cast<std::uintptr_t>(chunk) - kHeadSize) / kBlockSizes[index]);
  chunk->free[block / 64] |= std::uint64_t{1} << (block % 64);
  ++chunk->freeCount;
  ++m_chunks[index].freeBlocks;
}

void b2BlockAllocator::Clear() {
  for (int32 i = 0; i < b2_blockSizeCount; ++i) {
    b2Chunk& sized = m_chunks[i];
    for (int32 c = 0; c < sized.count; ++c) {
      sized.chunks[c]->~b2Block();
      std::free(sized.chunks[c]);
    }
    b2Free(sized.chunks);
    sized = b2Chunk{};
  }
  m_chunkCount = 0;
}
