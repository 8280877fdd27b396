#pragma once

#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "ecs/filter.h"
#include "ecs/world.h"

namespace ecs {

/// Objects registered with Systems::Register, by their static type.
using Registry = std::unordered_map<std::type_index, void*>;

/// Fills the pointer fields a system lists in System::Inject: `in(_world); in(_units);`.
class Injector {
 public:
  Injector(World& world, const Registry& registry) noexcept : world_(world), registry_(registry) {}

  /// World* gets the world; a Filter<...>* gets the world's filter of that type (made if needed);
  /// any other T* gets the object registered as exactly T, and is left unchanged when there is
  /// none.
  template <class T>
  void operator()(T*& field) {
    using Plain = std::remove_const_t<T>;
    if constexpr (std::is_same_v<Plain, World>) {
      field = &world_;
    } else if constexpr (std::is_base_of_v<FilterBase, Plain>) {
      field = &world_.GetFilter<Plain>();
    } else if (const auto it = registry_.find(typeid(Plain)); it != registry_.end()) {
      field = static_cast<T*>(it->second);
    }
  }

 private:
  World& world_;
  const Registry& registry_;
};

}  // namespace ecs
