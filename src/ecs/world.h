#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ecs/entity.h"
#include "ecs/pool.h"

namespace ecs {

class FilterBase;

namespace detail {
/// A small number per component type, handed out in the order types are first used.
[[nodiscard]] std::size_t NextComponentSlot() noexcept;
template <class T>
[[nodiscard]] std::size_t ComponentSlot() noexcept {
  static const std::size_t slot = NextComponentSlot();
  return slot;
}
}  // namespace detail

/// Holds entities, their component pools and the filters over them.
///
/// A component type has at most one instance per entity. A freshly added component is in the
/// state its `AutoReset` hook gives, or `T{}` without a hook, and is put back in that state when
/// removed. Component references stay valid while other entities and components are added.
/// Not copyable or movable: handles and filters point at it.
class World {
 public:
  /// An empty world.
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// Makes an entity with no components; it lives until destroyed, even with no components.
  [[nodiscard]] Entity NewEntity();
  /// True when `e` was made by this world and has not been destroyed since.
  [[nodiscard]] bool IsAlive(Entity e) const noexcept {
    return e.world_ == this && static_cast<std::size_t>(e.id_) < gens_.size() &&
           gens_[e.id_] == e.gen_;
  }
  /// Number of live entities.
  [[nodiscard]] int EntityCount() const noexcept { return alive_; }

  /// The component T of `e`, added first if missing. Throws std::logic_error on a dead handle.
  template <Component T>
  T& Get(Entity e) {
    if (!IsAlive(e)) throw std::logic_error("ecs::World::Get: entity is not alive");
    return GetPool<T>().GetOrAdd(e.id_);
  }
  /// True when `e` is live and has a T.
  template <Component T>
  [[nodiscard]] bool Has(Entity e) const noexcept {
    const PoolBase* pool = PoolOf<T>();
    return IsAlive(e) && pool != nullptr && pool->Has(e.id_);
  }
  /// Removes the T of `e`; does nothing when absent or when `e` is dead.
  template <Component T>
  void Del(Entity e) {
    PoolBase* pool = PoolOf<T>();
    if (pool != nullptr && IsAlive(e)) pool->Remove(e.id_);
  }
  /// Destroys `e` with all its components and frees its id for reuse; no-op on a dead handle.
  void Destroy(Entity e);

  /// The pool of T, created on first request. Lets hot code skip the per-call type lookup.
  template <Component T>
  [[nodiscard]] Pool<T>& GetPool() {
    if (PoolBase* pool = PoolOf<T>()) return static_cast<Pool<T>&>(*pool);
    const std::size_t slot = detail::ComponentSlot<T>();
    if (PoolBase* pool = FindPool(typeid(T))) return static_cast<Pool<T>&>(Remember(slot, *pool));
    return static_cast<Pool<T>&>(Remember(slot, AddPool(typeid(T), std::make_unique<Pool<T>>())));
  }

  /// The one filter of type F in this world, created and filled on first request.
  /// F is an ecs::Filter<...>; include "ecs/filter.h".
  template <class F>
  F& GetFilter() {
    static_assert(std::is_base_of_v<FilterBase, F>, "GetFilter takes an ecs::Filter<...>");
    if (FilterBase* filter = FindFilter(typeid(F))) return static_cast<F&>(*filter);
    auto made = std::make_unique<F>(*this);
    F& ref = *made;
    AddFilter(typeid(F), std::move(made));
    return ref;
  }

 private:
  friend class FilterBase;

  /// The pool of T if it exists: by the type's slot, or by its type_info when the slot is not
  /// filled yet.
  template <Component T>
  [[nodiscard]] PoolBase* PoolOf() const noexcept {
    const std::size_t slot = detail::ComponentSlot<T>();
    if (slot < bySlot_.size() && bySlot_[slot] != nullptr) return bySlot_[slot];
    return FindPool(typeid(T));
  }
  PoolBase& Remember(std::size_t slot, PoolBase& pool);
  [[nodiscard]] PoolBase* FindPool(const std::type_info& type) const noexcept;
  PoolBase& AddPool(const std::type_info& type, std::unique_ptr<PoolBase> pool);
  [[nodiscard]] FilterBase* FindFilter(std::type_index type) const noexcept;
  void AddFilter(std::type_index type, std::unique_ptr<FilterBase> filter);
  /// Gives every list kept by entity id room for as many ids as the world has room for.
  void ReserveIds();

  // Current generation per id. Destroy bumps it at once, so no handle ever holds the generation of
  // a free id and liveness is a single compare.
  std::vector<std::uint32_t> gens_;
  std::vector<int> freeIds_;
  int alive_ = 0;

  // Pools outlive filters (members are destroyed in reverse order).
  std::unordered_map<std::type_index, std::unique_ptr<PoolBase>> pools_;
  // Creation order, for Destroy, and the fast lookup: hashing a type_index hashes the type's name,
  // which made every Get cost more than the rest of the work.
  std::vector<std::pair<const std::type_info*, PoolBase*>> poolOrder_;
  std::vector<PoolBase*> bySlot_;  // by component slot, for the types this world has asked for
  std::unordered_map<std::type_index, std::unique_ptr<FilterBase>> filters_;
};

inline bool Entity::IsAlive() const noexcept {
  return world_ != nullptr && world_->IsAlive(*this);
}

template <class T>
T& Entity::Get() const {
  if (world_ == nullptr) throw std::logic_error("ecs::Entity::Get: null entity");
  return world_->Get<T>(*this);
}

template <class T>
bool Entity::Has() const noexcept {
  return world_ != nullptr && world_->Has<T>(*this);
}

template <class T>
void Entity::Del() const {
  if (world_ != nullptr) world_->Del<T>(*this);
}

inline void Entity::Destroy() const {
  if (world_ != nullptr) world_->Destroy(*this);
}

}  // namespace ecs
