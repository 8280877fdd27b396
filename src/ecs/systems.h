#pragma once

#include <concepts>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "ecs/injector.h"
#include "ecs/world.h"

namespace ecs {

/// One step of the frame. Every phase does nothing unless overridden.
class System {
 public:
  virtual ~System() = default;
  /// Lists the fields to inject: `in(_world); in(_units); in(_other);`.
  virtual void Inject(Injector& /*in*/) {}
  /// Runs once, after every system of the pipeline has been injected.
  virtual void Init() {}
  /// Runs every frame.
  virtual void Run() {}
  /// Runs once when a started pipeline ends.
  virtual void Destroy() {}
};

/// Ordered pipeline of systems over one world; owns the systems.
///
/// Init() injects every system first and then runs the Init phases in order, so an Init may use
/// any injected system. Run() runs the Run phases in order. Destroy() runs the Destroy phases in
/// order (only if Init ran) and ends the pipeline: later Init and Run do nothing. The destructor
/// ends a pipeline that was started and not destroyed.
class Systems {
 public:
  /// An empty pipeline over `world`, which must outlive it.
  explicit Systems(World& world) noexcept : world_(world) {}
  ~Systems();
  Systems(const Systems&) = delete;
  Systems& operator=(const Systems&) = delete;

  /// Appends a system; returns it so it can also be registered. Only before Init.
  template <std::derived_from<System> S>
  S& Add(std::unique_ptr<S> system) {
    if (!system) throw std::invalid_argument("ecs::Systems::Add: null system");
    if (state_ != State::kBuilding) throw std::logic_error("ecs::Systems::Add: after Init");
    S& ref = *system;
    systems_.push_back(std::move(system));
    return ref;
  }

  /// Makes `obj` injectable into fields of type T*. Throws std::logic_error if T is taken.
  template <class T>
  void Register(T& obj) {
    static_assert(!std::is_const_v<T>, "register a mutable object");
    if (!registry_.emplace(typeid(T), static_cast<void*>(&obj)).second) {
      throw std::logic_error("ecs::Systems::Register: type already registered");
    }
  }

  /// The object registered as exactly T, or nullptr.
  template <class T>
  [[nodiscard]] T* Find() const noexcept {
    const auto it = registry_.find(typeid(T));
    return it == registry_.end() ? nullptr : static_cast<T*>(it->second);
  }

  /// Injects every system, then runs their Init phases in order. Once only.
  void Init();
  /// Runs the Run phases in order. Throws std::logic_error before Init; nothing after Destroy.
  void Run();
  /// Runs the Destroy phases in order if Init ran, and ends the pipeline.
  void Destroy();

  /// The systems in pipeline order.
  [[nodiscard]] int size() const noexcept { return static_cast<int>(systems_.size()); }
  [[nodiscard]] const System& at(int i) const { return *systems_.at(static_cast<size_t>(i)); }

  /// The world the systems run on.
  [[nodiscard]] World& GetWorld() const noexcept { return world_; }

 private:
  enum class State { kBuilding, kRunning, kEnded };

  World& world_;
  std::vector<std::unique_ptr<System>> systems_;
  Registry registry_;
  State state_ = State::kBuilding;
};

}  // namespace ecs
