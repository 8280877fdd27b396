#include "engine/scene/scene.h"

#include "engine/core/room.h"

#include <algorithm>

namespace engine {

namespace {
// Room that the lists of a few things at a time (the objects going in a frame, the behaviours of
// a rare kind) take from the start, so that a fight never makes them grow.
constexpr std::size_t kFirstRoom = 64;
}  // namespace

Scene::Scene(std::string name) : name_(std::move(name)) {
  doomed_.reserve(kFirstRoom);
  flushBatch_.reserve(kFirstRoom);
  doomedAt_.reserve(kFirstRoom);
}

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
  cloneMap_.Clear();
  std::unique_ptr<GameObject> copy = original.Clone(&cloneMap_);
  cloneMap_.Clear();  // free again before the copy wakes, which may instantiate in turn
  return Adopt(std::move(copy), parent);
}

GameObject& Scene::InstantiateWith(const GameObject& original, GameObject* parent, CloneMap& map) {
  return Adopt(original.Clone(&map), parent);
}

void Scene::Join(Behaviour& b) {
  ++structure_;
  if (const void* key = b.RegistryKey()) {
    Listed& list = registry_[key];
    if (list.capacity() == 0) list.reserve(kFirstRoom);
    list.push_back(&b);
  }
  ListenerJoined(b);
}

void Scene::Leave(Behaviour& b) {
  ++structure_;
  const void* key = b.RegistryKey();
  if (key == nullptr) return;
  const auto it = registry_.find(key);
  if (it == registry_.end()) return;
  // Searched from the back: the newest go first, and most that go are new.
  Listed& list = it->second;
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
  ++structure_;
  ref.SetSceneRecursive(this);
  JoinTree(ref);
  if (parent) {
    ref.parent_ = parent;
    parent->children_.push_back(std::move(go));
  } else {
    KeepRoom(roots_, roots_.size() + 1);
    roots_.push_back(std::move(go));
  }
  ListenersAdopted(ref);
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

void Scene::BuildTreeOrder() {
  tree_.clear();
  treeBehaviours_.clear();
  for (const auto& r : roots_) {
    const auto rootAt = static_cast<std::uint32_t>(tree_.size());
    // Depth first with an explicit end per object, so that a frame can skip a subtree.
    struct Builder {
      Scene& s;
      void Add(GameObject& go) {
        const auto at = static_cast<std::uint32_t>(s.tree_.size());
        const auto first = static_cast<std::uint32_t>(s.treeBehaviours_.size());
        for (const auto& b : go.behaviours_)
          s.treeBehaviours_.push_back(b.get());
        s.tree_.push_back({&go, 0, 0, first, static_cast<std::uint32_t>(s.treeBehaviours_.size())});
        for (const auto& c : go.children_)
          Add(*c);
        s.tree_[at].subtreeEnd = static_cast<std::uint32_t>(s.tree_.size());
      }
    };
    Builder{*this}.Add(*r);
    for (std::size_t i = rootAt; i < tree_.size(); ++i)
      tree_[i].rootEnd = static_cast<std::uint32_t>(tree_.size());
  }
  treeBuilt_ = structure_;
}

bool Scene::MayListen(const Behaviour& b) {
  return (!b.started_ || !b.quietUpdate_ || !b.quietLateUpdate_) && b.HearsFrames();
}

void Scene::NumberListeners(GameObject& go, std::uint32_t rootStart) {
  go.listenIndex_ = nextListenIndex_++;
  go.listenNumbered_ = true;
  go.listed_ = std::any_of(go.behaviours_.begin(), go.behaviours_.end(),
                           [](const auto& b) { return MayListen(*b); });
  if (go.listed_) listeners_.push_back({&go, go.listenIndex_, rootStart});
  for (const auto& c : go.children_)
    NumberListeners(*c, rootStart);
}

void Scene::BuildListeners() {
  listeners_.clear();
  nextListenIndex_ = 0;
  for (const auto& r : roots_)
    NumberListeners(*r, nextListenIndex_);
  listenersValid_ = true;
}

void Scene::ListenersAdopted(GameObject& go) {
  if (!listenersValid_) return;
  // A new subtree at the very end of the tree order is numbered on; anywhere else the order is
  // built again.
  GameObject* top = &go;
  for (; top->parent_; top = top->parent_)
    if (top->parent_->children_.back().get() != top) {
      listenersValid_ = false;
      return;
    }
  if (roots_.empty() || roots_.back().get() != top) {
    listenersValid_ = false;
    return;
  }
  NumberListeners(go, top == &go ? nextListenIndex_ : top->listenIndex_);
}

void Scene::ListenerJoined(Behaviour& b) {
  GameObject& go = *b.owner_;
  if (!listenersValid_ || !go.listenNumbered_ || (!go.listed_ && !b.HearsFrames())) return;
  const auto at =
      std::lower_bound(listeners_.begin(), listeners_.end(), go.listenIndex_,
                       [](const ListenerEntry& e, std::uint32_t index) { return e.index < index; });
  if (go.listed_) {
    // The newcomer has yet to start: the update pass must look at its object again.
    if (at != listeners_.end() && at->index == go.listenIndex_) at->quietForUpdate = false;
    return;
  }
  // An object that had nothing to listen for goes back in at its place.
  GameObject* top = &go;
  while (top->parent_)
    top = top->parent_;
  listeners_.insert(at, {&go, go.listenIndex_, top->listenIndex_});
  go.listed_ = true;
}

inline void Scene::ListenersAhead(std::size_t i) const {
  // Each entry leads through its handle to its object, the object's list and its behaviours, all
  // in memory of their own: the next entries' links are asked for ahead, one further at each
  // step, so that their waits overlap.
  constexpr std::size_t kCell = 16, kObject = 8, kList = 4, kBehaviours = 2;
  const std::size_t n = listeners_.size();
  if (i + kCell < n) listeners_[i + kCell].object.Prefetch();
  if (i + kObject < n)
    if (const GameObject* go = listeners_[i + kObject].object.Get()) {
      __builtin_prefetch(go);
      __builtin_prefetch(reinterpret_cast<const char*>(go) + 64);
      __builtin_prefetch(reinterpret_cast<const char*>(go) + 128);
    }
  if (i + kList < n)
    if (const GameObject* go = listeners_[i + kList].object.Get()) {
      __builtin_prefetch(go->behaviours_.data());
      __builtin_prefetch(go->parent_);
    }
  if (i + kBehaviours < n)
    if (const GameObject* go = listeners_[i + kBehaviours].object.Get())
      for (const OwnedBehaviour& owned : go->behaviours_)
        if (!owned.settled_) __builtin_prefetch(owned.get());
}

void Scene::SnapshotListeners(bool late) {
  if (!listenersValid_) BuildListeners();
  // The full walk stops at a destroyed object for the rest of its top-level object's tree, but
  // only where it reaches it (active, under active parents).
  doomedAt_.clear();
  for (const Ref<Object>& ref : doomed_)
    if (auto* go = dynamic_cast<GameObject*>(ref.Get()); go && go->activeInHierarchy())
      doomedAt_.push_back(go->listenIndex_);
  std::sort(doomedAt_.begin(), doomedAt_.end());
  std::vector<Behaviour*>& out = snapshot_;
  out.clear();
  auto doomed = doomedAt_.begin();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < listeners_.size(); ++i) {
    // The update pass reads little beyond the list itself: only the late pass asks ahead.
    if (late) ListenersAhead(i);
    if (!late && listeners_[i].quietForUpdate) {
      // It would add nothing; whether it went is seen by the late pass.
      if (kept != i) listeners_[kept] = std::move(listeners_[i]);
      ++kept;
      continue;
    }
    GameObject* go = listeners_[i].object.Get();
    if (go == nullptr) continue;  // gone
    if (std::none_of(go->behaviours_.begin(), go->behaviours_.end(),
                     [](const OwnedBehaviour& b) { return !b.settled_ && MayListen(*b); })) {
      go->listed_ = false;
      continue;
    }
    if (kept != i) listeners_[kept] = std::move(listeners_[i]);
    const ListenerEntry& l = listeners_[kept++];
    while (doomed != doomedAt_.end() && *doomed <= l.index)
      ++doomed;
    // The nearest destroyed object at or before this one, in the same top-level tree.
    if (doomed != doomedAt_.begin() && *std::prev(doomed) >= l.rootStart) continue;
    if (!go->activeInHierarchy()) continue;
    bool quiet = true;  // for Update: every behaviour started, switched off ones too
    for (OwnedBehaviour& owned : go->behaviours_) {
      if (owned.settled_) continue;  // started and quiet for both passes
      Behaviour* b = owned.get();
      owned.settled_ = b->started_ && b->quietUpdate_ && b->quietLateUpdate_;
      quiet = quiet && b->started_ && b->quietUpdate_;
      if (!b->enabled || b->doomed_) continue;
      const bool wanted =
          late ? b->started_ && !b->quietLateUpdate_ : !b->started_ || !b->quietUpdate_;
      if (wanted) out.push_back(b);
    }
    if (!late) listeners_[kept - 1].quietForUpdate = quiet;
  }
  listeners_.resize(kept);
  SortSnapshot();
}

void Scene::Snapshot() {
  if (treeBuilt_ != structure_) BuildTreeOrder();
  std::vector<Behaviour*>& out = snapshot_;
  out.clear();
  // As a walk of the tree that skips inactive subtrees and, at a destroyed object, the rest of
  // its top-level object's tree.
  for (std::size_t i = 0; i < tree_.size();) {
    const TreeEntry& e = tree_[i];
    if (!e.object->active_) {
      i = e.subtreeEnd;
      continue;
    }
    if (e.object->doomed_) {
      i = e.rootEnd;
      continue;
    }
    for (std::uint32_t k = e.firstBehaviour; k < e.behaviourEnd; ++k)
      if (Behaviour* b = treeBehaviours_[k]; b->enabled && !b->doomed_) out.push_back(b);
    ++i;
  }
  SortSnapshot();
}

void Scene::SortSnapshot() {
  std::vector<Behaviour*>& out = snapshot_;
  // Stable by update order; with few distinct orders (the usual case) one pass per order.
  orders_.resize(out.size());
  int distinct[8];
  int count = 0;
  bool few = true;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int o = orders_[i] = out[i]->UpdateOrder();
    if (!few || std::find(distinct, distinct + count, o) != distinct + count) continue;
    if (count == 8)
      few = false;
    else
      distinct[count++] = o;
  }
  if (count <= 1 && few) return;
  if (!few) {
    std::stable_sort(out.begin(), out.end(), [](const Behaviour* a, const Behaviour* b) {
      return a->UpdateOrder() < b->UpdateOrder();
    });
    return;
  }
  for (int a = 1; a < count; ++a)  // a handful: insertion sort
    for (int b = a; b > 0 && distinct[b - 1] > distinct[b]; --b)
      std::swap(distinct[b - 1], distinct[b]);
  sorted_.clear();
  for (int d = 0; d < count; ++d)
    for (std::size_t i = 0; i < out.size(); ++i)
      if (orders_[i] == distinct[d]) sorted_.push_back(out[i]);
  out.swap(sorted_);
}

// Destruction is deferred to the end of the frame, so every pointer of a snapshot stays valid
// while the frame runs; the flags say whether it should still hear notices.
namespace {
bool Listening(const Behaviour& b, bool doomed) {
  return !doomed && b.isActiveAndEnabled();
}
}  // namespace

void Scene::Update() {
  SnapshotListeners(false);
  for (Behaviour* b : snapshot_) {
    if (!b->started_ && Listening(*b, b->doomed_ || b->gameObject().destroyed())) {
      b->started_ = true;
      b->Start();
    }
  }
  for (Behaviour* b : snapshot_)
    if (b->started_ && !b->quietUpdate_ &&
        Listening(*b, b->doomed_ || b->gameObject().destroyed())) {
      b->Update();
    }
}

void Scene::LateUpdate() {
  SnapshotListeners(true);
  // The snapshot's behaviours and objects have been read once, thousands of them ago: they are
  // asked for again ahead.
  constexpr std::size_t kBehaviour = 8, kObject = 4;
  const std::size_t n = snapshot_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kBehaviour < n) __builtin_prefetch(snapshot_[i + kBehaviour]);
    if (i + kObject < n) __builtin_prefetch(snapshot_[i + kObject]->owner_);
    Behaviour* b = snapshot_[i];
    if (b->started_ && !b->quietLateUpdate_ &&
        Listening(*b, b->doomed_ || b->gameObject().destroyed())) {
      b->LateUpdate();
    }
  }
}

void Scene::NotifyFocus(bool hasFocus) {
  Snapshot();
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
    // The two lists trade their room frame after frame; a flush inside a notice has its own.
    std::vector<Ref<Object>> nested;
    std::vector<Ref<Object>>& batch = flushing_ ? nested : flushBatch_;
    const bool outer = !flushing_;
    flushing_ = true;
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
    batch.clear();
    if (outer) flushing_ = false;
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
  ++structure_;
  listenersValid_ = false;
  listeners_.clear();
  doomed_.clear();
  registry_.clear();
  clearing_ = false;
}

}  // namespace engine
