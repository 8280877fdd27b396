/*
 * Counts heap allocations by replacing the global operator new and operator delete. The plain and
 * array forms of new go through Allocate, the aligned ones through AllocateAligned, and both add
 * to one atomic counter that HeapAllocations reads. Both take their memory from the C allocator,
 * which is why the delete forms can all end in free. Frees are not counted, so the number only
 * grows and the difference of two readings is the allocations made between them.
 */
#include "app/heap_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The one count of the process; the allocator is process-wide, so its counter is too.
std::atomic<std::uint64_t> allocations{0};

void* Allocate(std::size_t size) {
  // Counted before the attempt, so a failed request counts too. Relaxed order is enough: only the
  // tally matters, and no other data is published through it.
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like exhausted memory here, while new must return
  // a real pointer even for size 0.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  const auto a = static_cast<std::size_t>(align);
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = (size + a - 1) / a * a;
  // For size 100 and alignment 64 the rounding gives 163 / 64 * 64 = 128. Size 0 rounds to 0, so
  // one whole alignment is requested instead.
  if (void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded)) return p;
  throw std::bad_alloc();
}

}  // namespace

namespace app {

std::uint64_t HeapAllocations() noexcept {
  return allocations.load(std::memory_order_relaxed);
}

}  // namespace app

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // The function is noexcept, so bad_alloc must be turned into null here; letting it out would end
  // the program.
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
