#include "app/heap_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/sanitizers.h"

// With the C library's heap calls counted (below), operator new's malloc is counted there.
#if defined(PACKWARDEN_COUNT_MALLOC) && defined(__GLIBC__) && !defined(PACKWARDEN_ASAN)
#define PW_COUNT_MALLOC 1
#endif

namespace {

// The one count of the process; the allocator is process-wide, so its counter is too.
std::atomic<std::uint64_t> allocations{0};

void Count() noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
}

void* Allocate(std::size_t size) {
#ifndef PW_COUNT_MALLOC
  Count();
#endif
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  Count();
  const auto a = static_cast<std::size_t>(align);
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = (size + a - 1) / a * a;
  if (void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded)) return p;
  throw std::bad_alloc();
}

}  // namespace

#ifdef PW_COUNT_MALLOC
// The libraries' own heap calls count too (the physics engine's solver takes its room from malloc
// once a world outgrows its fixed stack): the executable's malloc comes first for the whole
// process and hands each call on to the C library's.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);

void* malloc(std::size_t size) noexcept {
  Count();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  Count();
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
  Count();
  return __libc_realloc(p, size);
}
}
#endif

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
