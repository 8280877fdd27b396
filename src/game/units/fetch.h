#pragma once
// Asking the cache for memory ahead of the walk that reads it. Units and their figures' parts lie
// all over memory, each behind a handle's cell; a walk over thousands of them waits on memory at
// every link unless the links are asked for a few units ahead, one link at a time.

#include <cstddef>
#include <cstdint>

namespace game {

/// Asks for the cache line of `at` without waiting for it (a null address is never read).
inline void Fetch(const void* at) {
  __builtin_prefetch(at);
}

/// Asks for every cache line from `begin` up to `end`.
inline void FetchRange(const void* begin, const void* end) {
  constexpr std::uintptr_t kLine = 64;
  const auto last = reinterpret_cast<std::uintptr_t>(end);
  for (auto line = reinterpret_cast<std::uintptr_t>(begin) & ~(kLine - 1); line < last;
       line += kLine)
    Fetch(reinterpret_cast<const void*>(line));
}

/// Asks for every cache line that `*object` covers; nothing for null.
template <class T>
void FetchLines(const T* object) {
  if (object != nullptr) FetchRange(object, object + 1);
}

}  // namespace game
