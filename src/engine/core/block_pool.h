#pragma once
// Small blocks for the scene's objects and the lists they keep. The game keeps making and
// destroying things as it plays (monsters coming back, hit flashes, popups, corpses); with the
// pool a new one takes the blocks of one that went instead of asking the heap. The heap is
// asked only for more room, in chunks, and the room stays with the pool.

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class BlockPool {
 public:
  static constexpr std::size_t kGrain = 16;
  /// Larger blocks are not pooled.
  static constexpr std::size_t kLargest = 1024;
  /// The first chunk of a size; each further one is twice the one before, up to kLargestChunk,
  /// so that a size needs a new chunk only when twice as many of its blocks are in use.
  static constexpr std::size_t kChunkBytes = 16 * 1024;
  static constexpr std::size_t kLargestChunk = 1024 * 1024;

  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  /// A block of `size` bytes (at most kLargest), aligned for any plain type.
  [[nodiscard]] void* Allocate(std::size_t size);
  /// Takes back a block that Allocate gave for the same `size`.
  void Free(void* block, std::size_t size) noexcept;
  /// Chunks taken from the heap so far.
  [[nodiscard]] std::size_t chunkCount() const;
  /// True when `p` points into one of the pool's chunks.
  [[nodiscard]] bool Owns(const void* p) const;

 private:
  static constexpr std::size_t kClasses = kLargest / kGrain;
  struct FreeBlock {
    FreeBlock* next;
  };
  struct Fresh {  // the part of a size's newest chunk that no block has used yet
    std::byte* next = nullptr;
    std::byte* end = nullptr;
  };
  struct ReleaseBytes {
    void operator()(std::byte* p) const noexcept { ::operator delete(p); }
  };
  using ChunkBytes = std::unique_ptr<std::byte, ReleaseBytes>;
  void TakeFirstChunks();
  struct Chunk {
    ChunkBytes bytes;
    std::size_t size;
  };
  mutable std::mutex mutex_;  // the ad and config workers may make lists too
  std::array<FreeBlock*, kClasses> free_{};
  std::array<Fresh, kClasses> fresh_{};
  std::array<std::size_t, kClasses> nextChunk_{};  // bytes of a size's next chunk
  std::vector<Chunk> chunks_;
};

/// Memory for the scene's objects: from one pool for the whole program, or from the heap for
/// blocks larger than the pool's and in sanitizer builds (so that the sanitizers see every
/// object's life).
[[nodiscard]] void* PoolAllocate(std::size_t size);
void PoolFree(void* block, std::size_t size) noexcept;
/// Chunks the shared pool has taken from the heap; 0 in sanitizer builds, which do not pool.
[[nodiscard]] std::size_t PoolChunkCount();
/// True when `p` lies in the shared pool's memory.
[[nodiscard]] bool PoolOwns(const void* p);

/// An allocator for the standard containers that takes its memory from PoolAllocate.
template <class T>
struct PoolAllocator {
  static_assert(alignof(T) <= alignof(std::max_align_t),
                "the pool's blocks are not aligned for this type");
  using value_type = T;
  // As std::allocator: one pool behind every instance, so containers move their blocks.
  using propagate_on_container_move_assignment = std::true_type;
  using is_always_equal = std::true_type;

  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}  // NOLINT: rebinding

  [[nodiscard]] T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(PoolAllocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { PoolFree(p, n * sizeof(T)); }

  template <class U>
  friend bool operator==(const PoolAllocator&, const PoolAllocator<U>&) noexcept {
    return true;
  }
};

template <class T>
using PoolVector = std::vector<T, PoolAllocator<T>>;

/// std::make_shared with the object and its count in pooled memory.
template <class T, class... Args>
[[nodiscard]] std::shared_ptr<T> MakePooled(Args&&... args) {
  return std::allocate_shared<T>(PoolAllocator<T>{}, std::forward<Args>(args)...);
}

}  // namespace engine
