#pragma once
// Base of everything that lives in a scene, and Ref<T>: a handle to such a thing that turns empty
// when it is destroyed, so holders never dangle.

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/block_pool.h"

namespace engine {

class Object;

namespace detail {

/// The cell that an object and its handles share. It outlives the object and reads nullptr once
/// the object is gone. The object and every handle count as one holder each; the count is atomic
/// because a closure that holds a handle may end on a worker's thread.
struct Anchor {
  Object* object;
  std::atomic<std::uint32_t> holders;
};

/// One holder of an anchor: a plain pointer to it, so that handles and their cells stay small
/// (a crowd's handles are read every frame).
class AnchorHold {
 public:
  AnchorHold() = default;
  /// A new anchor for `object`, held by this.
  explicit AnchorHold(Object* object)
      : anchor_(new (PoolAllocate(sizeof(Anchor))) Anchor{object, 1}) {}
  AnchorHold(const AnchorHold& other) noexcept : anchor_(other.anchor_) {
    if (anchor_) anchor_->holders.fetch_add(1, std::memory_order_relaxed);
  }
  AnchorHold(AnchorHold&& other) noexcept : anchor_(std::exchange(other.anchor_, nullptr)) {}
  AnchorHold& operator=(AnchorHold other) noexcept {
    std::swap(anchor_, other.anchor_);
    return *this;
  }
  ~AnchorHold() {
    if (anchor_ && anchor_->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      anchor_->~Anchor();
      PoolFree(anchor_, sizeof(Anchor));
    }
  }
  [[nodiscard]] Anchor* get() const { return anchor_; }

 private:
  Anchor* anchor_ = nullptr;
};

}  // namespace detail

class Object {
 public:
  Object() : anchor_(this) {}
  // A copy is a new object: it shares no identity with the original.
  Object(const Object&) : Object() {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { anchor_.get()->object = nullptr; }

  // Objects come and go all game long: their memory is pooled.
  static void* operator new(std::size_t size) { return PoolAllocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { PoolFree(p, size); }
  // Kinds aligned beyond the pool's blocks come from the heap.
  static void* operator new(std::size_t size, std::align_val_t align) {
    return ::operator new(size, align);
  }
  static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
    ::operator delete(p, align);
  }

 private:
  detail::AnchorHold anchor_;
  template <class>
  friend class Ref;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: reads like a pointer
  Ref(T* p) {             // NOLINT
    if (p) cell_ = static_cast<const Object*>(p)->anchor_;
  }
  Ref(T& p) : Ref(&p) {}  // NOLINT
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT

  /// The object, or nullptr once it has been destroyed (or if the handle is empty).
  [[nodiscard]] T* Get() const {
    const detail::Anchor* a = cell_.get();
    return a && a->object ? static_cast<T*>(a->object) : nullptr;
  }
  /// Where Get() looks the object up, to fetch it ahead of a walk without waiting for it.
  [[nodiscard]] const void* cell() const { return cell_.get(); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  /// Asks for the handle's cell ahead of a Get, for walks over many handles.
  void Prefetch() const { __builtin_prefetch(cell_.get()); }
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  // The handle keeps the object's cell, not the object: the cell outlives it and reads nullptr
  // once it is gone, so a lookup is a plain load (handles are read every frame, copied rarely).
  detail::AnchorHold cell_;
};

/// Originals to copies, filled while a template is instantiated, so that a copied behaviour can
/// point its references at the copy's own parts. A flat list, sorted at the first lookup: a copy
/// adds each part once, then only looks up, and the room is kept between copies.
class CloneMap {
 public:
  void Add(const Object* original, Object* copy) {
    pairs_.emplace_back(original, copy);
    sorted_ = false;
  }
  /// The copy of `original`, or nullptr when it was not part of the copied tree.
  [[nodiscard]] Object* Find(const Object* original) const;
  template <class T>
  [[nodiscard]] T* CopyOf(const T* original) const {
    return static_cast<T*>(Find(original));
  }
  /// Re-points a reference into the copied tree; references outside it stay as they are.
  template <class T>
  void Remap(Ref<T>& ref) const {
    if (T* copy = CopyOf(ref.Get())) ref = copy;
  }
  template <class T>
  void Remap(T*& ptr) const {
    if (T* copy = CopyOf(ptr)) ptr = copy;
  }
  /// Empty again, keeping the room.
  void Clear() {
    pairs_.clear();
    sorted_ = true;
  }

 private:
  mutable std::vector<std::pair<const Object*, Object*>> pairs_;
  mutable bool sorted_ = true;
};

}  // namespace engine
