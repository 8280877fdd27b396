#pragma once

#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ecs {

class FilterBase;

/// A component type may declare `static void AutoReset(T&)` to choose its fresh state.
template <class T>
concept HasAutoReset = requires(T& c) {
  T::AutoReset(c);
};

/// What a component type needs: default construction, plus move assignment when reset to T{}.
template <class T>
concept Component = std::default_initializable<T> && !std::is_const_v<T> &&
                    (HasAutoReset<T> || std::is_move_assignable_v<T>);

/// Type-erased part of a component pool: presence by entity id and the filters that watch it.
class PoolBase {
 public:
  PoolBase() = default;
  PoolBase(const PoolBase&) = delete;
  PoolBase& operator=(const PoolBase&) = delete;
  virtual ~PoolBase() = default;

  /// True when entity `id` has this component.
  [[nodiscard]] bool Has(int id) const noexcept {
    return static_cast<std::size_t>(id) < present_.size() && present_[id] != 0;
  }
  /// Number of entities that have this component.
  [[nodiscard]] int Count() const noexcept { return count_; }

  /// Removes the component of entity `id` and resets its storage; no-op when absent.
  virtual void Remove(int id) = 0;
  /// Address of the storage of `id`, which must have the component; it never moves.
  [[nodiscard]] virtual void* Address(int id) noexcept = 0;
  /// Takes room for ids below `ids` up front, so that adding to them later asks the heap for
  /// nothing but pages.
  virtual void ReserveIds(std::size_t ids) { present_.reserve(ids); }
  /// Makes the storage of every id below `ids`: adding to an id the world has then asks the heap
  /// for nothing.
  virtual void CoverIds(std::size_t ids) = 0;

 protected:
  /// Marks `id` as having the component and tells the filters.
  void MarkAdded(int id);
  /// Marks `id` as not having the component and tells the filters.
  void MarkRemoved(int id);

 private:
  friend class FilterBase;

  std::vector<std::uint8_t> present_;
  int count_ = 0;
  std::vector<FilterBase*> including_;  // filters with this type in Inc<...>
  std::vector<FilterBase*> excluding_;  // filters with this type in Exc<...>
};

/// Storage of one component type, kept by entity id in fixed-size pages that never move, so
/// references stay valid while other entities and components come and go.
template <Component T>
class Pool final : public PoolBase {
 public:
  /// The component of `id`, added first if missing.
  T& GetOrAdd(int id) {
    if (!Has(id)) {
      EnsurePage(id);
      MarkAdded(id);
    }
    return At(id);
  }

  void Remove(int id) override {
    if (!Has(id)) return;
    MarkRemoved(id);
    Reset(At(id));
  }

  [[nodiscard]] void* Address(int id) noexcept override { return &At(id); }

  void ReserveIds(std::size_t ids) override {
    PoolBase::ReserveIds(ids);
    pages_.reserve((ids + kMask) >> kShift);
  }

  void CoverIds(std::size_t ids) override {
    for (; (covered_ << kShift) < ids; ++covered_)
      EnsurePage(static_cast<int>(covered_ << kShift));
  }

  /// Storage of `id` without checks; valid for any id that has ever had this component.
  [[nodiscard]] T& At(int id) const noexcept {
    assert(static_cast<std::size_t>(id >> kShift) < pages_.size() && pages_[id >> kShift]);
    return pages_[id >> kShift][id & kMask];
  }

 private:
  // Pages of about 16 KiB keep small components dense without huge pages for big ones.
  static constexpr int PageShift() {
    int shift = 6;
    while (shift < 12 && (sizeof(T) << (shift + 1)) <= 16384)
      ++shift;
    return shift;
  }
  static constexpr int kShift = PageShift();
  static constexpr int kMask = (1 << kShift) - 1;

  static void Reset(T& c) {
    if constexpr (HasAutoReset<T>) {
      T::AutoReset(c);
    } else {
      c = T{};
    }
  }

  void EnsurePage(int id) {
    const auto page = static_cast<std::size_t>(id >> kShift);
    if (page >= pages_.size()) pages_.resize(page + 1);
    if (pages_[page]) return;
    auto fresh = std::make_unique<T[]>(std::size_t{1} << kShift);  // value-initialised
    if constexpr (HasAutoReset<T>) {
      for (std::size_t i = 0; i < (std::size_t{1} << kShift); ++i)
        T::AutoReset(fresh[i]);
    }
    pages_[page] = std::move(fresh);
  }

  std::vector<std::unique_ptr<T[]>> pages_;
  std::size_t covered_ = 0;  // pages below this all exist
};

}  // namespace ecs
