#include "engine/core/block_pool.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

#include "engine/core/sanitizers.h"

namespace engine {
namespace {
// The sanitizers see each object's life only when it has a heap block of its own.
#ifdef PACKWARDEN_ASAN
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif

// Sizes 0 to 16 bytes share the first list, 17 to 32 the second, and so on.
std::size_t SizeClass(std::size_t size) {
  return size == 0 ? 0 : (size + BlockPool::kGrain - 1) / BlockPool::kGrain - 1;
}
}  // namespace

void* BlockPool::Allocate(std::size_t size) {
  if (size > kLargest) throw std::length_error("a pooled block is at most 1024 bytes");
  const std::size_t cls = SizeClass(size);
  const std::lock_guard lock(mutex_);
  if (FreeBlock* b = free_[cls]) {
    free_[cls] = b->next;
    return b;
  }
  if (chunks_.empty()) TakeFirstChunks();
  const std::size_t block = (cls + 1) * kGrain;
  Fresh& fresh = fresh_[cls];
  if (fresh.next == fresh.end) {
    // A new chunk, handed out block by block: memory that no block has used yet stays untouched.
    std::size_t& next = nextChunk_[cls];
    const std::size_t bytes = next / block * block;
    next = std::min(next * 2, kLargestChunk);
    ChunkBytes chunk(static_cast<std::byte*>(::operator new(bytes)));
    fresh = {chunk.get(), chunk.get() + bytes};
    chunks_.push_back({std::move(chunk), bytes});
  }
  void* b = fresh.next;
  fresh.next += block;
  return b;
}

void BlockPool::TakeFirstChunks() {
  // Every size's first chunk at once, in one block: a size first asked for in the middle of a
  // fight (a unit's list one behaviour longer) finds its room already there. Memory that no block
  // has used is never touched, so the sizes that are never asked for cost nothing.
  const std::size_t bytes = kClasses * kChunkBytes;
  ChunkBytes chunk(static_cast<std::byte*>(::operator new(bytes)));
  for (std::size_t cls = 0; cls < kClasses; ++cls) {
    const std::size_t block = (cls + 1) * kGrain;
    std::byte* start = chunk.get() + cls * kChunkBytes;
    fresh_[cls] = {start, start + kChunkBytes / block * block};
    nextChunk_[cls] = 2 * kChunkBytes;
  }
  chunks_.reserve(kClasses);
  chunks_.push_back({std::move(chunk), bytes});
}

void BlockPool::Free(void* block, std::size_t size) noexcept {
  const std::size_t cls = SizeClass(size);
  const std::lock_guard lock(mutex_);
  auto* b = static_cast<FreeBlock*>(block);
  b->next = free_[cls];
  free_[cls] = b;
}

std::size_t BlockPool::chunkCount() const {
  const std::lock_guard lock(mutex_);
  return chunks_.size();
}

bool BlockPool::Owns(const void* p) const {
  const auto* byte = static_cast<const std::byte*>(p);
  const std::lock_guard lock(mutex_);
  return std::any_of(chunks_.begin(), chunks_.end(), [&](const Chunk& c) {
    return std::less_equal<>{}(c.bytes.get(), byte) && std::less<>{}(byte, c.bytes.get() + c.size);
  });
}

namespace {

BlockPool& ObjectPool() {
  // Never destroyed: objects held by other static data may go after this file's statics.
  alignas(BlockPool) static std::byte storage[sizeof(BlockPool)];
  static BlockPool* pool = std::construct_at(reinterpret_cast<BlockPool*>(storage));
  return *pool;
}

bool Pooled(std::size_t size) {
  return kPooling && size != 0 && size <= BlockPool::kLargest;
}

}  // namespace

void* PoolAllocate(std::size_t size) {
  return Pooled(size) ? ObjectPool().Allocate(size) : ::operator new(size);
}

void PoolFree(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  if (Pooled(size))
    ObjectPool().Free(block, size);
  else
    ::operator delete(block);
}

bool PoolOwns(const void* p) {
  return kPooling && ObjectPool().Owns(p);
}

std::size_t PoolChunkCount() {
  return kPooling ? ObjectPool().chunkCount() : 0;
}

}  // namespace engine
