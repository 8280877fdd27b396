#pragma once
// The scene: the tree of live objects, the frame's notices, instantiation of templates and the
// end-of-frame destruction. One scene is the active one, where lookups without a scene go.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/game_object.h"

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name = "Game");
  /// Destroys every object, with their OnDestroy notices.
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  [[nodiscard]] const std::string& name() const { return name_; }
  /// The scene that scene-wide lookups use; nullptr when none.
  static Scene* Active() { return active_; }
  void MakeActive() { active_ = this; }

  /// A new empty object at the top level, or as the last child of `parent`.
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  /// A deep copy of a template (or of any object) placed at the top level or under `parent`.
  GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
  /// Copies the object that holds `behaviour` and returns the copy's counterpart of it.
  template <class T>
  T& Instantiate(const T& behaviour, GameObject* parent = nullptr) {
    cloneMap_.Clear();
    std::unique_ptr<GameObject> copy = behaviour.gameObject().Clone(&cloneMap_);
    T& counterpart = *cloneMap_.CopyOf(&behaviour);
    cloneMap_.Clear();  // free again before the copy wakes, which may instantiate in turn
    Adopt(std::move(copy), parent);
    return counterpart;
  }

  /// Keeps a template (an object outside the tree: it hears no notices) for as long as the scene
  /// lives, and returns it for instantiation.
  GameObject& KeepTemplate(std::unique_ptr<GameObject> original);

  [[nodiscard]] int rootCount() const { return static_cast<int>(roots_.size()); }
  [[nodiscard]] GameObject& root(int index) const { return *roots_.at(index); }
  /// Counts the positions set through Transform::setPosition (bodies moving, objects put
  /// somewhere), so that an index of positions can tell it is out of date.
  [[nodiscard]] std::uint64_t moves() const { return moves_; }

  /// Every behaviour of a listed kind (see Behaviour::RegistryKey) in the scene, active or not,
  /// in the order they joined it; those destroyed this frame stay until it ends. A behaviour
  /// joins when it is added to an object of the scene or its object joins the scene.
  template <class T>
  [[nodiscard]] const PoolVector<Behaviour*>& Registered() const {
    static const PoolVector<Behaviour*> none;
    const auto it = registry_.find(&RegistryKeyOf<T>);
    return it == registry_.end() ? none : it->second;
  }

  /// The first active object with this exact name, anywhere in the scene.
  [[nodiscard]] GameObject* Find(std::string_view name) const;

  template <class T>
  [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& r : roots_)
      r->Walk(includeInactive, [&](const GameObject& go) {
        if (!go.doomed_) go.AppendBehaviours(out);
        return true;
      });
    return out;
  }
  template <class T>
  [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }

  // The frame, driven by the frame loop in this order.
  /// Start for behaviours that have not started, then Update for all active and enabled ones.
  void Update();
  void LateUpdate();
  void NotifyFocus(bool hasFocus);
  /// Removes what was destroyed during the frame, with OnDestroy notices.
  void FlushDestroyed();
  /// Destroys every object now (the scene is being closed).
  void Clear();

 private:
  friend class GameObject;
  friend class Transform;

  GameObject& InstantiateWith(const GameObject& original, GameObject* parent, CloneMap& map);
  GameObject& Adopt(std::unique_ptr<GameObject> go, GameObject* parent);
  void AwakeTree(GameObject& go);
  void Awake(Behaviour& b);
  void MarkDoomed(Object& object);
  void DestroyNow(GameObject& go);
  /// Every behaviour that hears this frame's notices, in update order, into snapshot_.
  void Snapshot();
  /// The same for Update (`late` false) or LateUpdate, leaving out those that ignore it.
  void SnapshotListeners(bool late);
  /// Asks for what the listener entries after the `i`th will read. Always inlined: a call that
  /// only asks for memory has no effect that the compiler must keep.
  [[gnu::always_inline]] inline void ListenersAhead(std::size_t i) const;
  void BuildTreeOrder();
  void BuildListeners();
  void NumberListeners(GameObject& go, std::uint32_t rootStart);
  /// After `go` joined the tree (with its behaviours).
  void ListenersAdopted(GameObject& go);
  void ListenerJoined(Behaviour& b);
  [[nodiscard]] static bool MayListen(const Behaviour& b);
  void SortSnapshot();
  void Join(Behaviour& b);
  void Leave(Behaviour& b);
  void JoinTree(GameObject& go);
  void LeaveTree(GameObject& go);

  std::string name_;
  PoolVector<std::unique_ptr<GameObject>> roots_;
  std::vector<std::unique_ptr<GameObject>> templates_;
  std::vector<Ref<Object>> doomed_;
  CloneMap cloneMap_;                    // lent to each instantiation, its room kept
  std::vector<Ref<Object>> flushBatch_;  // the batch being flushed, its room kept
  bool flushing_ = false;
  std::vector<Behaviour*> snapshot_;
  // Every object in tree order with its behaviours, kept until the tree changes (an object or a
  // behaviour joins or leaves, an object moves), so that a frame does not walk the tree.
  struct TreeEntry {
    GameObject* object;
    std::uint32_t subtreeEnd;  // the entry after the object's last descendant
    std::uint32_t rootEnd;     // the entry after its top-level object's last descendant
    std::uint32_t firstBehaviour, behaviourEnd;  // into treeBehaviours_
  };
  std::vector<TreeEntry> tree_;
  std::vector<Behaviour*> treeBehaviours_;
  // The objects with behaviours that may still want Update or LateUpdate (not started yet, or
  // of a kind that overrides one), in tree order. Most behaviours only hold data, so a frame
  // looks at these instead of the whole tree. New objects at the end of the tree and behaviours
  // added to numbered objects are filed as they come; objects that went and those left with
  // nothing to listen for drop out as the frame passes them; anything else builds the list anew.
  struct ListenerEntry {
    Ref<GameObject> object;
    std::uint32_t index;      // the object's listenIndex_
    std::uint32_t rootStart;  // its top-level object's listenIndex_
    // Every behaviour of the object started and has no Update: the update pass passes it by
    // without a look (the late pass still does its checks). A behaviour added clears it.
    bool quietForUpdate = false;
  };
  std::vector<ListenerEntry> listeners_;
  std::uint32_t nextListenIndex_ = 0;
  bool listenersValid_ = false;
  std::vector<std::uint32_t> doomedAt_;  // scratch: listen indices of destroyed objects, reached
  std::vector<int> orders_;              // scratch: the update order of each snapshot entry
  std::vector<Behaviour*> sorted_;       // scratch: the snapshot sorted
  std::uint64_t structure_ = 1;
  std::uint64_t treeBuilt_ = 0;
  bool clearing_ = false;
  std::uint64_t moves_ = 0;
  // Pooled: the first of a kind may join in the middle of a fight (a corpse's parts).
  using Listed = PoolVector<Behaviour*>;
  std::unordered_map<const void*, Listed, std::hash<const void*>, std::equal_to<>,
                     PoolAllocator<std::pair<const void* const, Listed>>>
      registry_;
  static inline Scene* active_ = nullptr;
};

}  // namespace engine
