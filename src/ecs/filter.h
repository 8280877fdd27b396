#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <tuple>
#include <type_traits>
#include <vector>

#include "ecs/entity.h"
#include "ecs/pool.h"
#include "ecs/world.h"

namespace ecs {

/// Component types an entity must all have to be in a filter (one to three).
template <class... T>
struct Inc {};
/// Component type an entity must not have to be in a filter (none or one).
template <class... T>
struct Exc {};

class FilterBase;

namespace detail {
template <class... T>
struct Distinct : std::true_type {};
template <class T, class... R>
struct Distinct<T, R...>
    : std::bool_constant<(!std::is_same_v<T, R> && ...) && Distinct<R...>::value> {};
}  // namespace detail

/// Keeps a filter locked while it lives and yields the indices 0..Count()-1, with the count read
/// when it was made. Returned by Filter::Iterate() for range-for loops.
class [[nodiscard]] IterationGuard {
 public:
  /// Index iterator over the locked range.
  class Iterator {
   public:
    explicit constexpr Iterator(int i) noexcept : i_(i) {}
    constexpr int operator*() const noexcept { return i_; }
    constexpr Iterator& operator++() noexcept {
      ++i_;
      return *this;
    }
    friend constexpr bool operator==(Iterator a, Iterator b) noexcept { return a.i_ == b.i_; }

   private:
    int i_;
  };

  explicit IterationGuard(FilterBase& filter) noexcept;
  ~IterationGuard();
  IterationGuard(const IterationGuard&) = delete;
  IterationGuard& operator=(const IterationGuard&) = delete;

  [[nodiscard]] Iterator begin() const noexcept { return Iterator(0); }
  [[nodiscard]] Iterator end() const noexcept { return Iterator(count_); }

 private:
  FilterBase& filter_;
  int count_;
};

/// The part of a filter that does not depend on its component types.
///
/// Guarantees the game relies on:
/// - Membership is live: an entity is in the filter exactly when it has every included component
///   and not the excluded one. Order of entities is unspecified.
/// - While any Iterate() guard of this filter lives, membership changes are held back. An entity
///   that gains or loses a relevant component, or is destroyed, keeps its index, and its component
///   storage stays addressable: a destroyed entity is still visited, its components read as reset
///   and GetEntity(i) returns its old, now dead, handle. (Should its id be reused by a new entity
///   meanwhile, the storage at that index is the new owner's.)
/// - Held-back changes are applied in the order they happened when the outermost guard ends,
///   including by break, return or exception. Guards nest.
class FilterBase {
 public:
  FilterBase(const FilterBase&) = delete;
  FilterBase& operator=(const FilterBase&) = delete;
  virtual ~FilterBase();

  /// Number of entities in the filter.
  [[nodiscard]] int Count() const noexcept { return static_cast<int>(ids_.size()); }
  /// Handle of the entity at index `i`.
  [[nodiscard]] Entity GetEntity(int i) const noexcept {
    assert(i >= 0 && i < Count());
    return Entity(ids_[i], gens_[i], &world_);
  }
  /// Locks the filter and returns the range of indices to visit: `for (int i : f.Iterate())`.
  [[nodiscard]] IterationGuard Iterate() noexcept { return IterationGuard(*this); }
  /// True while an iteration runs.
  [[nodiscard]] bool IsLocked() const noexcept { return lockDepth_ > 0; }
  /// Index of the entity with this id, or -1 when it is not in the filter (held-back entries
  /// count as they are visited: a destroyed entity keeps its index until the iteration ends).
  [[nodiscard]] int IndexOf(int id) const noexcept {
    return id >= 0 && static_cast<std::size_t>(id) < indexOf_.size() ? indexOf_[id] : -1;
  }
  /// Changes whenever an entity enters or leaves, so that an index built over the filter can
  /// tell that it is out of date.
  [[nodiscard]] std::uint64_t version() const noexcept { return version_; }

 protected:
  FilterBase(World& world, std::initializer_list<PoolBase*> include, PoolBase* exclude);

  /// Address of the k-th included component of the entity at index `i`.
  [[nodiscard]] void* ComponentAt(int k, int i) const noexcept {
    assert(i >= 0 && i < Count());
    return components_[k][i];
  }

 private:
  friend class PoolBase;
  friend class IterationGuard;
  friend class World;

  static constexpr std::size_t kFirstRoom = 64;

  struct Change {
    int id;
    std::uint32_t gen;
    bool enters;
  };

  [[nodiscard]] std::span<PoolBase* const> Included() const noexcept {
    return {include_.data(), static_cast<std::size_t>(includeCount_)};
  }
  [[nodiscard]] bool HasIncluded(int id) const noexcept;
  [[nodiscard]] bool Matches(int id) const noexcept {
    return HasIncluded(id) && (exclude_ == nullptr || !exclude_->Has(id));
  }
  void Enter(int id);  // `id` now matches
  void Leave(int id);  // `id` no longer matches
  void Insert(int id, std::uint32_t gen);
  void Erase(int id) noexcept;
  void Lock() noexcept { ++lockDepth_; }
  void Unlock();
  void ReserveIds(std::size_t ids) { indexOf_.reserve(ids); }

  World& world_;
  std::array<PoolBase*, 3> include_{};  // the first includeCount_ are used
  int includeCount_ = 0;
  PoolBase* exclude_;
  std::vector<int> ids_;             // dense, by index
  std::vector<std::uint32_t> gens_;  // generation of ids_[i] when it entered
  // Per included type, the component address of ids_[i]. Pool pages never move, so caching them
  // saves the page lookup per access and keeps iteration close to a plain array.
  std::array<std::vector<void*>, 3> components_;
  std::vector<int> indexOf_;  // by entity id; -1 when absent
  int lockDepth_ = 0;
  std::uint64_t version_ = 0;
  std::vector<Change> pending_;  // held back while locked, in order
};

/// Live view of the entities with all of Inc<...> and none of Exc<...>, e.g.
/// `Filter<Inc<Position, Velocity>, Exc<Frozen>>`. One instance per world: World::GetFilter<F>().
template <class IncList, class ExcList = Exc<>>
class Filter;

template <class... I, class... E>
class Filter<Inc<I...>, Exc<E...>> final : public FilterBase {
  static_assert(sizeof...(I) >= 1 && sizeof...(I) <= 3, "a filter includes one to three types");
  static_assert(sizeof...(E) <= 1, "a filter excludes at most one type");
  static_assert(detail::Distinct<I...>::value, "a filter includes each type once");
  static_assert(detail::Distinct<I..., E...>::value, "a filter cannot exclude an included type");

 public:
  /// Made by World::GetFilter; filled from the entities that already match.
  explicit Filter(World& world)
      : FilterBase(world, {&world.GetPool<I>()...}, ExcludedPool(world)) {}

  /// First included component of the entity at index `i`.
  [[nodiscard]] auto& Get1(int i) const noexcept {
    return *static_cast<Nth<0>*>(ComponentAt(0, i));
  }
  /// Second included component of the entity at index `i`.
  [[nodiscard]] auto& Get2(int i) const noexcept requires(sizeof...(I) >= 2) {
    return *static_cast<Nth<1>*>(ComponentAt(1, i));
  }
  /// Third included component of the entity at index `i`.
  [[nodiscard]] auto& Get3(int i) const noexcept requires(sizeof...(I) >= 3) {
    return *static_cast<Nth<2>*>(ComponentAt(2, i));
  }

 private:
  template <int K>
  using Nth = std::tuple_element_t<K, std::tuple<I...>>;

  static PoolBase* ExcludedPool(World& world) {
    if constexpr (sizeof...(E) == 1) {
      return &world.GetPool<E...>();
    } else {
      return nullptr;
    }
  }
};

inline IterationGuard::IterationGuard(FilterBase& filter) noexcept
    : filter_(filter), count_(filter.Count()) {
  filter_.Lock();
}

inline IterationGuard::~IterationGuard() {
  filter_.Unlock();
}

}  // namespace ecs
