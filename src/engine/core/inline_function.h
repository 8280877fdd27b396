#pragma once
// A callable kept inside the object, in room of a fixed size, never on the heap: for callbacks
// made and dropped in play (a corpse's buttons, the ad network's answers), where std::function
// would ask the heap for anything that captures more than two pointers. A callable too large for
// the room does not compile.

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity = 48>
class InlineFunction;

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
 public:
  InlineFunction() noexcept = default;
  InlineFunction(std::nullptr_t) noexcept {}  // NOLINT: reads like std::function

  template <class F>
  requires(!std::is_same_v<std::decay_t<F>, InlineFunction> &&
           std::is_invocable_r_v<R, std::decay_t<F>&, Args...> &&
           std::is_copy_constructible_v<std::decay_t<F>>)
      InlineFunction(F&& f) {  // NOLINT: converts like std::function
    using Held = std::decay_t<F>;
    static_assert(sizeof(Held) <= Capacity, "the callable captures more than the room it has");
    static_assert(alignof(Held) <= alignof(std::max_align_t), "the callable is over-aligned");
    if constexpr (std::is_pointer_v<std::remove_reference_t<F>> || std::is_member_pointer_v<Held> ||
                  requires(const Held& h) { h.operator bool(); }) {
      if (!static_cast<bool>(f)) return;  // an empty std::function or null pointer stays empty
    }
    ::new (static_cast<void*>(room_)) Held(std::forward<F>(f));
    ops_ = &kOps<Held>;
  }

  InlineFunction(const InlineFunction& other) : ops_(other.ops_) {
    if (ops_ != nullptr) ops_->copy(room_, other.room_);
  }
  InlineFunction(InlineFunction&& other) : ops_(other.ops_) {
    if (ops_ != nullptr) ops_->copy(room_, other.room_);
  }
  InlineFunction& operator=(const InlineFunction& other) {
    if (this == &other) return *this;
    Reset();
    if (other.ops_ != nullptr) {
      other.ops_->copy(room_, other.room_);
      ops_ = other.ops_;
    }
    return *this;
  }
  InlineFunction& operator=(InlineFunction&& other) { return *this = other; }
  ~InlineFunction() { Reset(); }

  explicit operator bool() const noexcept { return ops_ != nullptr; }

  /// Calls the callable; throws std::bad_function_call when empty, as std::function does.
  R operator()(Args... args) const {
    if (ops_ == nullptr) throw std::bad_function_call();
    return ops_->call(const_cast<std::byte*>(room_), std::forward<Args>(args)...);
  }

 private:
  struct Ops {
    R (*call)(void* held, Args&&... args);
    void (*copy)(void* to, const void* from);
    void (*destroy)(void* held) noexcept;
  };
  template <class Held>
  static constexpr Ops kOps{
      [](void* held, Args&&... args) -> R {
        return std::invoke(*std::launder(static_cast<Held*>(held)), std::forward<Args>(args)...);
      },
      [](void* to, const void* from) {
        ::new (to) Held(*std::launder(static_cast<const Held*>(from)));
      },
      [](void* held) noexcept { std::launder(static_cast<Held*>(held))->~Held(); }};

  void Reset() noexcept {
    if (ops_ == nullptr) return;
    ops_->destroy(room_);
    ops_ = nullptr;
  }

  alignas(std::max_align_t) std::byte room_[Capacity];
  const Ops* ops_ = nullptr;
};

}  // namespace engine
