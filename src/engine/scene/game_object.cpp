/*
 * Builds, searches, copies and takes apart the tree that scene objects form, and holds the
 * behaviour queries that need the owning object. Whether `scene_` is set decides the course of a
 * change: in a scene, destruction is handed to the scene as a mark and additions are reported to
 * it, while a template changes at once. Copying runs in two passes over a shared `CloneMap`, first
 * building the tree and then letting the copied behaviours re-point their references.
 */
#include "engine/scene/game_object.h"

#include <algorithm>
#include <functional>

#include "engine/scene/scene.h"

namespace engine {

Transform& Behaviour::transform() const {
  return owner_->transform;
}
const std::string& Behaviour::name() const {
  return owner_->name;
}
bool Behaviour::isActiveAndEnabled() const {
  return enabled && owner_ && owner_->activeInHierarchy();
}

bool Behaviour::inActiveTree() const {
  return !doomed_ && owner_ && !owner_->destroyed() && owner_->activeInHierarchy();
}

GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {}

GameObject::~GameObject() {
  // Children go first so that their behaviours never see a half-destroyed parent.
  children_.clear();
  // Cleared by hand because `name` is declared after the lists and would otherwise be destroyed
  // before them, leaving behaviour destructors with an owner whose name is gone.
  behaviours_.clear();
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* go = this; go; go = go->parent_)
    if (!go->active_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  // Setting the same value again stops here, so a repeated activation doesn't send the tree
  // through AwakeTree twice.
  if (active_ == active) return;
  active_ = active;
  // Behaviours created while their object was inactive wake when it becomes active.
  if (active && scene_ && activeInHierarchy()) scene_->AwakeTree(*this);
}

GameObject& GameObject::AddChild(std::string childName) {
  auto child = std::make_unique<GameObject>(std::move(childName));
  child->parent_ = this;
  child->SetSceneRecursive(scene_);  // new and empty: nothing of it is listed yet
  children_.push_back(std::move(child));
  if (scene_) {
    ++scene_->structure_;
    scene_->ListenersAdopted(*children_.back());
  }
  return *children_.back();
}

// For "arm/hand" the head is "arm" and the rest, "hand", is looked up below each match. If the
// first "arm" has no "hand", the loop goes on to the next child named "arm".
GameObject* GameObject::Find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (const auto& c : children_) {
    if (c->name != head || c->doomed_) continue;
    if (slash == std::string_view::npos) return c.get();
    if (GameObject* found = c->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

bool GameObject::IsChildOf(const GameObject& other) const {
  for (const GameObject* go = this; go; go = go->parent_)
    if (go == &other) return true;
  return false;
}

void GameObject::Destroy() {
  if (scene_) {
    scene_->MarkDoomed(*this);
    return;
  }
  // A template, or a part of one: there is no frame to wait for.
  if (parent_) {
    // `self` now owns this object, so the end of the block deletes it with its subtree; no member
    // may be touched after that.
    auto self = Detach();
  }
}

void GameObject::DestroyBehaviour(Behaviour& behaviour) {
  if (behaviour.owner_ != this) throw std::logic_error("behaviour is not on " + name);
  if (scene_) {
    scene_->MarkDoomed(behaviour);
    return;
  }
  std::erase_if(behaviours_, [&](const auto& b) { return b.get() == &behaviour; });
}

Behaviour& GameObject::Attach(std::unique_ptr<Behaviour> behaviour) {
  // The owner is set before the scene hears of the behaviour, since Awake may already ask for its
  // object or transform. In an inactive object Awake is left to a later SetActive.
  behaviour->owner_ = this;
  Behaviour& b = *behaviour;
  behaviours_.push_back(std::move(behaviour));
  if (scene_) scene_->Join(b);
  if (scene_ && activeInHierarchy()) scene_->Awake(b);
  return b;
}

Object* CloneMap::Find(const Object* original) const {
  // `std::less` gives a total order even for pointers to unrelated objects, which a plain `<` does
  // not promise.
  constexpr auto byOriginal = [](const auto& a, const auto& b) {
    return std::less<const Object*>{}(a.first, b.first);
  };
  if (!sorted_) {
    std::sort(pairs_.begin(), pairs_.end(), byOriginal);
    sorted_ = true;
  }
  const std::pair<const Object*, Object*> key{original, nullptr};
  const auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key, byOriginal);
  // A null original matches no entry and gives nullptr, so Remap leaves an empty reference alone.
  return it != pairs_.end() && it->first == original ? it->second : nullptr;
}

std::unique_ptr<GameObject> GameObject::Clone(CloneMap* map) const {
  CloneMap local;
  CloneMap& m = map ? *map : local;
  auto copy = CloneInto(m);
  // References are re-pointed once the whole tree exists, so forward references resolve too.
  copy->Walk(true, [&](const GameObject& go) {
    for (const auto& b : go.behaviours_)
      b->OnCloned(m);
    return true;
  });
  return copy;
}

std::unique_ptr<GameObject> GameObject::CloneInto(CloneMap& map) const {
  auto copy = std::make_unique<GameObject>(name);
  map.Add(this, copy.get());
  copy->active_ = active_;
  copy->transform.localPosition = transform.localPosition;
  copy->transform.localEulerAngles = transform.localEulerAngles;
  copy->transform.localScale = transform.localScale;
  // Sized once: a copy is made every time a monster, a popup or a corpse appears.
  copy->behaviours_.reserve(behaviours_.size());
  copy->children_.reserve(children_.size());
  for (const auto& b : behaviours_) {
    // A doomed part is neither copied nor entered in the map, so a Remap of a reference to it
    // keeps the original target.
    if (b->doomed_) continue;
    auto bc = b->Clone();
    bc->owner_ = copy.get();
    map.Add(b.get(), bc.get());
    copy->behaviours_.push_back(std::move(bc));
  }
  for (const auto& c : children_) {
    if (c->doomed_) continue;
    auto cc = c->CloneInto(map);
    cc->parent_ = copy.get();
    copy->children_.push_back(std::move(cc));
  }
  return copy;
}

void GameObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_)
    c->SetSceneRecursive(scene);
}

std::unique_ptr<GameObject> GameObject::Detach() {
  PoolVector<std::unique_ptr<GameObject>>* list = nullptr;
  if (parent_) {
    list = &parent_->children_;
  } else if (scene_) {
    list = &scene_->roots_;
  } else {
    return nullptr;  // a free-standing template: its owner holds it
  }
  auto it =
      std::find_if(list->begin(), list->end(), [&](const auto& p) { return p.get() == this; });
  if (it == list->end()) return nullptr;
  // Ownership is moved out before the erase, which would otherwise delete this object in the
  // middle of its own method.
  std::unique_ptr<GameObject> self = std::move(*it);
  list->erase(it);
  if (scene_) ++scene_->structure_;
  parent_ = nullptr;
  return self;
}

}  // namespace engine
