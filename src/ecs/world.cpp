#include "ecs/world.h"

#include "ecs/filter.h"

#include <atomic>

namespace ecs {

std::size_t detail::NextComponentSlot() noexcept {
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

World::World() = default;
World::~World() = default;

Entity World::NewEntity() {
  int id = 0;
  if (freeIds_.empty()) {
    id = static_cast<int>(gens_.size());
    const std::size_t room = gens_.capacity();
    gens_.push_back(1);
    if (gens_.capacity() != room) ReserveIds();
    // Every type has storage for every id the world has made: hits, popups and corpses come and
    // go on whatever ids are free, and find their storage there.
    for (const auto& [type, pool] : poolOrder_)
      pool->CoverIds(gens_.size());
  } else {
    id = freeIds_.back();
    freeIds_.pop_back();
  }
  ++alive_;
  return Entity(id, gens_[id], this);
}

void World::Destroy(Entity e) {
  if (!IsAlive(e)) return;
  // By index: a component's reset may create a pool and grow the list.
  for (std::size_t i = 0; i < poolOrder_.size(); ++i) {
    PoolBase* pool = poolOrder_[i].second;
    if (pool->Has(e.id_)) pool->Remove(e.id_);
  }
  freeIds_.push_back(e.id_);
  // Skip 0 when wrapping so a default handle never becomes live.
  if (++gens_[e.id_] == 0) gens_[e.id_] = 1;
  --alive_;
}

PoolBase* World::FindPool(const std::type_info& type) const noexcept {
  // A game has a few dozen component types: comparing addresses beats hashing names.
  for (const auto& [info, pool] : poolOrder_) {
    if (info == &type) return pool;
  }
  // The same type may have a second type_info object (e.g. across shared libraries).
  const auto it = pools_.find(std::type_index(type));
  return it == pools_.end() ? nullptr : it->second.get();
}

PoolBase& World::AddPool(const std::type_info& type, std::unique_ptr<PoolBase> pool) {
  PoolBase& ref = *pool;
  poolOrder_.reserve(poolOrder_.size() + 1);
  pools_.emplace(std::type_index(type), std::move(pool));
  poolOrder_.emplace_back(&type, &ref);
  ref.ReserveIds(gens_.capacity());
  ref.CoverIds(gens_.size());
  return ref;
}

PoolBase& World::Remember(std::size_t slot, PoolBase& pool) {
  if (slot >= bySlot_.size()) bySlot_.resize(slot + 1, nullptr);
  bySlot_[slot] = &pool;
  return pool;
}

FilterBase* World::FindFilter(std::type_index type) const noexcept {
  const auto it = filters_.find(type);
  return it == filters_.end() ? nullptr : it->second.get();
}

void World::AddFilter(std::type_index type, std::unique_ptr<FilterBase> filter) {
  filter->ReserveIds(gens_.capacity());
  filters_.emplace(type, std::move(filter));
}

void World::ReserveIds() {
  // The lists by id grow when the world's own does, in the same steps, and not each time an id
  // it already had room for first gets a component: a fight that destroys and makes entities
  // all the time then asks the heap for nothing.
  const std::size_t ids = gens_.capacity();
  freeIds_.reserve(ids);
  for (const auto& [type, pool] : poolOrder_)
    pool->ReserveIds(ids);
  for (const auto& [type, filter] : filters_)
    filter->ReserveIds(ids);
}

}  // namespace ecs
