#pragma once
// The executable counts its heap allocations (it replaces the global operator new), so that a
// stress run can report how many a frame makes. Only the game's executable links the counter.

#include <cstdint>

namespace app {

/// Allocations through operator new since the program started.
std::uint64_t HeapAllocations() noexcept;

}  // namespace app
