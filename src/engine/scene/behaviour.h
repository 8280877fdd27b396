#pragma once
// A behaviour is a piece of logic attached to a scene object. The scene calls its notices:
// Awake when it is created in an active object, Start before its first Update, Update and
// LateUpdate once per frame, OnApplicationFocus when the game gains or loses focus, and OnDestroy
// when it goes (at the end of the frame in which it was destroyed).

#include <memory>
#include <string>
#include <type_traits>

#include "engine/scene/object.h"

namespace engine {

class Collider2D;
class GameObject;
class Scene;
class Transform;

class Behaviour : public Object {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& other) : Object(other), enabled(other.enabled) {}
  Behaviour& operator=(const Behaviour&) = delete;
  ~Behaviour() override = default;

  /// A disabled behaviour gets no Start, Update or focus notices.
  bool enabled = true;

  [[nodiscard]] GameObject& gameObject() const { return *owner_; }
  [[nodiscard]] Transform& transform() const;
  [[nodiscard]] const std::string& name() const;
  [[nodiscard]] bool isActiveAndEnabled() const;
  /// What a walk of the scene's active objects meets, enabled or not: not going, on an object
  /// that is not going, under active parents. For lists of the scene, which hold the rest too.
  [[nodiscard]] bool inActiveTree() const;
  /// Destroyed in this frame: it goes at the frame's end.
  [[nodiscard]] bool destroyed() const { return doomed_; }

  /// Lower runs first within a frame's Update and LateUpdate (ties keep scene order).
  [[nodiscard]] virtual int UpdateOrder() const { return 0; }

  /// The list of the scene that holds every behaviour of this kind while it is in the scene
  /// (Scene::Registered), so that the frame finds them without walking the scene; nullptr for
  /// kinds that are not listed. A kind gives RegistryKeyOf<itself>.
  [[nodiscard]] virtual const void* RegistryKey() const { return nullptr; }

  /// The concrete kind, one address per kind (BehaviourOf provides it), so that a lookup of a
  /// final kind is a comparison instead of a cast.
  [[nodiscard]] virtual const void* Kind() const = 0;

  /// Whether the kind overrides Start, Update or LateUpdate (BehaviourOf tells): the frame never
  /// looks at the others.
  [[nodiscard]] virtual bool HearsFrames() const = 0;

  /// Another collider entered (or left) a trigger collider of this behaviour's object; the
  /// physics world calls these after its step.
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

  /// A copy of this behaviour for a copied object; BehaviourOf<T> provides it.
  [[nodiscard]] virtual std::unique_ptr<Behaviour> Clone() const = 0;

 protected:
  virtual void Awake() {}
  virtual void Start() {}
  // Reached only by kinds that do not override them: the scene stops calling them.
  virtual void Update() { quietUpdate_ = true; }
  virtual void LateUpdate() { quietLateUpdate_ = true; }
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnDestroy() {}
  /// After an instantiation: point references at the copy's own parts.
  virtual void OnCloned(const CloneMap& /*map*/) {}

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
  bool doomed_ = false;  // destroyed this frame, gone at its end
  bool quietUpdate_ = false;
  bool quietLateUpdate_ = false;
};

/// The key of a listed kind of behaviour: the address of one byte per kind.
template <class T>
inline constexpr char RegistryKeyOf = 0;

/// The key of a concrete kind (Behaviour::Kind).
template <class T>
inline constexpr char KindKeyOf = 0;

/// Base for concrete behaviours: supplies Clone through the copy constructor and Kind. `Base` is
/// Behaviour or an abstract behaviour kind (a renderer, say).
template <class Derived, class Base = Behaviour>
class BehaviourOf : public Base {
 public:
  using BehaviourKind = Derived;
  [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  [[nodiscard]] const void* Kind() const override { return &KindKeyOf<Derived>; }
  [[nodiscard]] bool HearsFrames() const override {
    // A notice that the kind does not declare is named here as Behaviour's own; one that it (or a
    // base between) declares is of another type or, kept protected there, not nameable here.
    using Notice = void (Behaviour::*)();
    constexpr bool inheritsAll = [] {
      if constexpr (requires {
                      &Derived::Start;
                      &Derived::Update;
                      &Derived::LateUpdate;
                    })
        return std::is_same_v<decltype(&Derived::Start), Notice> &&
               std::is_same_v<decltype(&Derived::Update), Notice> &&
               std::is_same_v<decltype(&Derived::LateUpdate), Notice>;
      else
        return false;
    }();
    return !inheritsAll;
  }
};

namespace detail {
// A final kind is told by its key (asked of `kindOf` only then), any other by a cast.
template <class T, class KindOf>
[[nodiscard]] T* AsKind(Behaviour* b, KindOf kindOf) {
  if constexpr (std::is_final_v<T>) {
    static_assert(std::is_same_v<typename T::BehaviourKind, T>,
                  "a final behaviour kind derives from BehaviourOf<itself>");
    return kindOf() == &KindKeyOf<T> ? static_cast<T*>(b) : nullptr;
  } else {
    return dynamic_cast<T*>(b);
  }
}
}  // namespace detail

/// The behaviour as a T, or nullptr.
template <class T>
[[nodiscard]] T* BehaviourAs(Behaviour* b) {
  return detail::AsKind<T>(b, [b] { return b->Kind(); });
}

/// A behaviour that an object owns, with its kind kept beside it: a search for a final kind reads
/// the object's list alone instead of every behaviour it passes over.
class OwnedBehaviour {
 public:
  OwnedBehaviour(std::unique_ptr<Behaviour> b)  // NOLINT: the list takes behaviours as they come
      : kind_(b->Kind()), behaviour_(std::move(b)) {}
  [[nodiscard]] Behaviour* get() const { return behaviour_.get(); }
  Behaviour* operator->() const { return behaviour_.get(); }
  Behaviour& operator*() const { return *behaviour_; }
  [[nodiscard]] const void* kind() const { return kind_; }

 private:
  friend class Scene;
  const void* kind_;
  std::unique_ptr<Behaviour> behaviour_;
  // Started and found to hear neither Update nor LateUpdate: nothing brings either back, so the
  // frame's passes skip it without reading the behaviour.
  bool settled_ = false;
};

template <class T>
[[nodiscard]] T* BehaviourAs(const OwnedBehaviour& b) {
  return detail::AsKind<T>(b.get(), [&b] { return b.kind(); });
}

}  // namespace engine
