#pragma once
// The executable counts its heap allocations (it replaces the global operator new and, with the
// GNU C library, malloc, calloc and realloc for every library of the process, unless built with
// PACKWARDEN_COUNT_MALLOC off), so that a stress run can report how many a frame makes. Only the
// game's executable links the counter.

#include <cstdint>

namespace app {

/// Heap allocations since the program started.
std::uint64_t HeapAllocations() noexcept;

}  // namespace app
