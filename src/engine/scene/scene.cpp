#include "engine/scene/scene.h"

#include <algorithm>

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
  Clear();
  if (active_ == this) active_ = nullptr;
}

GameObject& Scene::KeepTemplate(std::unique_ptr<GameObject> original) {
  templates_.push_back(std::move(original));
  return *templates_.back();
}

GameObject& Scene::CreateObject(std::string objectName, GameObject* parent) {
  return Adopt(std::make_unique<GameObject>(std::move(objectName)), parent);
}

GameObject& Scene::Instantiate(const GameObject& original, GameObject* parent) {
  CloneMap map;
  return InstantiateWith(original, parent, map);
}

GameObject& Scene::InstantiateWith(const GameObject& original, GameObject* parent, CloneMap& map) {
  return Adopt(original.Clone(&map), parent);
}

void Scene::Join(Behaviour& b) {
  if (const void* key = b.RegistryKey()) registry_[key].push_back(&b);
}

void Scene::Leave(Behaviour& b) {
  const void* key = b.RegistryKey();
  if (key == nullptr) return;
  const auto it = registry_.find(key);
  if (it == registry_.end()) return;
  // Searched from the back: the newest go first, and most that go are new.
  std::vector<Behaviour*>& list = it->second;
  const auto at = std::find(list.rbegin(), list.rend(), &b);
  if (at != list.rend()) list.erase(std::next(at).base());
}

void Scene::JoinTree(GameObject& go) {
  go.Walk(true, [&](const GameObject& node) {
    for (const auto& b : node.behaviours_)
      Join(*b);
    return true;
  });
}

void Scene::LeaveTree(GameObject& go) {
  go.Walk(true, [&](const GameObject& node) {
    for (const auto& b : node.behaviours_)
      Leave(*b);
    return true;
  });
}

GameObject& Scene::Adopt(std::unique_ptr<GameObject> go, GameObject* parent) {
  if (parent && parent->scene() != this)
    throw std::logic_error("the parent of " + go->name + " is not in scene " + name_);
  GameObject& ref = *go;
  ref.SetSceneRecursive(this);
  JoinTree(ref);
  if (parent) {
    ref.parent_ = parent;
    parent->children_.push_back(std::move(go));
  } else {
    roots_.push_back(std::move(go));
  }
  if (ref.activeInHierarchy()) AwakeTree(ref);
  return ref;
}

void Scene::AwakeTree(GameObject& go) {
  // Awake may create objects or behaviours; walk by index over what exists at each step.
  go.Walk(false, [&](const GameObject& node) {
    auto& self = const_cast<GameObject&>(node);
    for (size_t i = 0; i < self.behaviours_.size(); ++i)
      Awake(*self.behaviours_[i]);
    return true;
  });
}

void Scene::Awake(Behaviour& b) {
  if (b.awoken_ || b.doomed_) return;
  b.awoken_ = true;
  b.Awake();
}

GameObject* Scene::Find(std::string_view objectName) const {
  GameObject* found = nullptr;
  for (const auto& r : roots_) {
    r->Walk(false, [&](const GameObject& go) {
      if (go.name == objectName && !go.doomed_) found = const_cast<GameObject*>(&go);
      return found == nullptr;
    });
    if (found) break;
  }
  return found;
}

std::vector<Behaviour*> Scene::Snapshot() const {
  std::vector<Behaviour*> out;
  for (const auto& r : roots_)
    r->Walk(false, [&](const GameObject& go) {
      if (go.doomed_) return false;
      for (const auto& b : go.behaviours_)
        if (b->enabled && !b->doomed_) out.push_back(b.get());
      return true;
    });
  std::stable_sort(out.begin(), out.end(), [](const Behaviour* a, const Behaviour* b) {
    return a->UpdateOrder() < b->UpdateOrder();
  });
  return out;
}

// Destruction is deferred to the end of the frame, so every pointer of a snapshot stays valid
// while the frame runs; the flags say whether it should still hear notices.
namespace {
bool Listening(const Behaviour& b, bool doomed) {
  return !doomed && b.isActiveAndEnabled();
}
}  // namespace

void Scene::Update() {
  snapshot_ = Snapshot();
  for (Behaviour* b : snapshot_) {
    if (!b->started_ && Listening(*b, b->doomed_ || b->gameObject().destroyed())) {
      b->started_ = true;
      b->Start();
    }
  }
  for (Behaviour* b : snapshot_)
    if (b->started_ && Listening(*b, b->doomed_ || b->gameObject().destroyed())) b->Update();
}

void Scene::LateUpdate() {
  snapshot_ = Snapshot();
  for (Behaviour* b : snapshot_)
    if (b->started_ && Listening(*b, b->doomed_ || b->gameObject().destroyed())) b->LateUpdate();
}

void Scene::NotifyFocus(bool hasFocus) {
  snapshot_ = Snapshot();
  for (Behaviour* b : snapshot_)
    if (b->awoken_ && Listening(*b, b->doomed_ || b->gameObject().destroyed()))
      b->OnApplicationFocus(hasFocus);
}

void Scene::MarkDoomed(Object& object) {
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    if (go->doomed_) return;
    go->doomed_ = true;
  } else if (auto* b = dynamic_cast<Behaviour*>(&object)) {
    if (b->doomed_) return;
    b->doomed_ = true;
  }
  doomed_.emplace_back(&object);
}

void Scene::DestroyNow(GameObject& go) {
  // Notices first, for the whole subtree, then the memory: an OnDestroy may still look at a
  // sibling or child that is going in the same flush.
  go.Walk(true, [](const GameObject& node) {
    for (const auto& b : node.behaviours_)
      if (b->awoken_) {
        b->awoken_ = false;
        b->OnDestroy();
      }
    return true;
  });
  LeaveTree(go);
  std::unique_ptr<GameObject> held = go.Detach();
}

void Scene::FlushDestroyed() {
  // OnDestroy may destroy more; keep going until nothing is left.
  while (!doomed_.empty()) {
    std::vector<Ref<Object>> batch;
    batch.swap(doomed_);
    for (auto& ref : batch) {
      Object* object = ref.Get();
      if (!object) continue;
      if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyNow(*go);
      } else if (auto* b = dynamic_cast<Behaviour*>(object)) {
        GameObject& owner = b->gameObject();
        if (b->awoken_) {
          b->awoken_ = false;
          b->OnDestroy();
        }
        Leave(*b);
        std::erase_if(owner.behaviours_, [&](const auto& p) { return p.get() == b; });
      }
    }
  }
}

void Scene::Clear() {
  if (clearing_) return;
  clearing_ = true;
  for (const auto& r : roots_)
    MarkDoomed(*r);
  FlushDestroyed();
  // Objects created by OnDestroy notices during the close go without notices.
  roots_.clear();
  doomed_.clear();
  registry_.clear();
  clearing_ = false;
}

}  // namespace engine
