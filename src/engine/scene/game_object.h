#pragma once
// A scene object: a name, an active flag, a transform, behaviours and children, all owned by it.
// Objects either live in a scene (and get its notices) or stand alone as templates, which the
// scene instantiates as deep copies.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
  // Declared first, as the object lies in memory: what nearly every look-up of a frame reads (the
  // parent chain, the flags and, next to them, the transform) comes together at the front, the
  // name, which a frame seldom reads, at the end.
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  bool active_ = true;
  bool doomed_ = false;
  bool listenNumbered_ = false;
  bool listed_ = false;
  // Its place in the scene's order of objects that may want Update or LateUpdate.
  std::uint32_t listenIndex_ = 0;

 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  Transform transform{*this};
  // std::string name, the object's name, is declared at the end (see above).

  [[nodiscard]] bool activeSelf() const { return active_; }
  /// Active itself and every ancestor active.
  [[nodiscard]] bool activeInHierarchy() const;
  void SetActive(bool active);

  /// The scene this object lives in, nullptr for a template.
  [[nodiscard]] Scene* scene() const { return scene_; }
  [[nodiscard]] GameObject* parent() const { return parent_; }
  [[nodiscard]] int childCount() const { return static_cast<int>(children_.size()); }
  [[nodiscard]] GameObject& child(int index) const { return *children_.at(index); }
  /// A new child at the end of the children, at the parent's origin.
  GameObject& AddChild(std::string childName);
  /// Direct child by name, or a path of names separated by '/'; nullptr when absent.
  [[nodiscard]] GameObject* Find(std::string_view path) const;
  /// True when this object is `other` or lies below it.
  [[nodiscard]] bool IsChildOf(const GameObject& other) const;

  /// Destroys the object at the end of the frame (at once for a template).
  void Destroy();
  [[nodiscard]] bool destroyed() const { return doomed_; }

  template <class T, class... Args>
  T& AddBehaviour(Args&&... args) {
    return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  /// The first behaviour of type T on this object.
  template <class T>
  [[nodiscard]] T* GetBehaviour() const {
    for (const auto& b : behaviours_)
      if (auto* t = BehaviourAs<T>(b); t && !b->doomed_) return t;
    return nullptr;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> GetBehaviours() const {
    std::vector<T*> out;
    AppendBehaviours(out);
    return out;
  }
  /// The behaviours of type T on this object, added to the end of `out`.
  template <class T>
  void AppendBehaviours(std::vector<T*>& out) const {
    for (const auto& b : behaviours_)
      if (auto* t = BehaviourAs<T>(b); t && !b->doomed_) out.push_back(t);
  }
  /// The first T on this object or below it, depth first; inactive objects only on request.
  template <class T>
  [[nodiscard]] T* GetBehaviourInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    Walk(includeInactive, [&](const GameObject& go) {
      found = go.GetBehaviour<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> GetBehavioursInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    Walk(includeInactive, [&](const GameObject& go) {
      go.AppendBehaviours(out);
      return true;
    });
    return out;
  }
  /// Calls `visit(T&)` for each T on this object and below it, depth first, without a list.
  template <class T, class F>
  void ForEachBehaviourInChildren(bool includeInactive, F&& visit) const {
    Walk(includeInactive, [&](const GameObject& go) {
      for (const auto& b : go.behaviours_)
        if (auto* t = BehaviourAs<T>(b); t && !b->doomed_) visit(*t);
      return true;
    });
  }
  /// The first T on this object or above it.
  template <class T>
  [[nodiscard]] T* GetBehaviourInParent() const {
    for (const GameObject* go = this; go; go = go->parent_)
      if (T* t = go->GetBehaviour<T>()) return t;
    return nullptr;
  }
  [[nodiscard]] int behaviourCount() const { return static_cast<int>(behaviours_.size()); }
  /// The behaviour at `index`, in the order they were added; destroyed ones until the frame ends.
  [[nodiscard]] Behaviour& behaviour(int index) const { return *behaviours_.at(index); }

  /// Removes one behaviour at the end of the frame (at once for a template).
  void DestroyBehaviour(Behaviour& behaviour);

  /// A deep copy outside any scene: name, active flag, transform, behaviours and children.
  /// References inside the copied tree are re-pointed through the map.
  [[nodiscard]] std::unique_ptr<GameObject> Clone(CloneMap* map = nullptr) const;

  /// Visits this object and its descendants depth first while `visit` returns true; skips
  /// inactive subtrees unless `includeInactive`.
  template <class F>
  bool Walk(bool includeInactive, F&& visit) const {
    if (!includeInactive && !active_) return true;
    if (!visit(*this)) return false;
    for (const auto& c : children_)
      if (!c->Walk(includeInactive, visit)) return false;
    return true;
  }

 private:
  friend class Scene;
  friend class Transform;

  Behaviour& Attach(std::unique_ptr<Behaviour> behaviour);
  std::unique_ptr<GameObject> CloneInto(CloneMap& map) const;
  void SetSceneRecursive(Scene* scene);
  std::unique_ptr<GameObject> Detach();

  PoolVector<OwnedBehaviour> behaviours_;
  PoolVector<std::unique_ptr<GameObject>> children_;

 public:
  std::string name;
};

}  // namespace engine
