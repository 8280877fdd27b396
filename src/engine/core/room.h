#pragma once
// Room for the lists that follow the whole scene (its objects, its canvases): a crowd comes and
// goes around its size, and a list kept just large enough would grow each time the count set a
// new high by a few.

#include <cstddef>

namespace engine {

/// Gives `list` room for half again `size` entries once `size` no longer leaves it that margin.
template <class List>
void KeepRoom(List& list, std::size_t size) {
  if (size + size / 2 > list.capacity()) list.reserve(2 * size);
}

}  // namespace engine
