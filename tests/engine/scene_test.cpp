/*
 * Drives a scene through frames and checks which notices its behaviours receive and in what order,
 * along with object lifetime, copying, lookup and transforms. Many tests attach Probe behaviours
 * that append "tag:notice" strings to the fixture's journal, then compare the journal with an
 * exact list, so a missing, extra or misplaced notice fails. Frames are stepped by hand: Update
 * delivers pending starts and then updates, LateUpdate follows, and FlushDestroyed ends the frame
 * by carrying out the destruction that Destroy only requested. Templates stand outside the scene's
 * tree and hear nothing; Instantiate turns them into live copies.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/scene.h"

namespace engine {
namespace {

// Records its notices into a shared journal.
struct Probe : BehaviourOf<Probe> {
  // Not owned, and may stay null: Note then records nothing, so a Probe can serve where only its
  // lifetime or kind matters. A copy made by Instantiate carries the same pointer and tag, so it
  // writes to the template's journal under the template's tag.
  std::vector<std::string>* journal = nullptr;
  std::string tag;
  Ref<GameObject> link;  // a reference that instantiation re-points
  // Read through UpdateOrder. The tests set it after AddBehaviour has returned, so a scene that
  // sampled the order only while adding would miss it.
  int order = 0;

  Probe() = default;
  Probe(std::vector<std::string>* j, std::string t) : journal(j), tag(std::move(t)) {}

  int UpdateOrder() const override { return order; }
  void Note(const std::string& what) {
    if (journal) journal->push_back(tag + ":" + what);
  }
  void Awake() override { Note("awake"); }
  void Start() override { Note("start"); }
  void Update() override { Note("update"); }
  void LateUpdate() override { Note("late"); }
  void OnApplicationFocus(bool f) override { Note(f ? "focus" : "blur"); }
  void OnDestroy() override { Note("destroy"); }
  // Copying the fields leaves link on the template's object; Remap swaps it for the copy's
  // counterpart when the target was copied too, and keeps it when the target lies outside the
  // template.
  void OnCloned(const CloneMap& map) override { map.Remap(link); }
};

struct Other : BehaviourOf<Other> {};

// A kind that the scene lists.
struct Listed : BehaviourOf<Listed> {
  const void* RegistryKey() const override { return &RegistryKeyOf<Listed>; }
};

class SceneTest : public testing::Test {
 protected:
  // Must stay declared before scene: members are destroyed in reverse order, and the closing scene
  // still sends OnDestroy notices that push into this vector.
  std::vector<std::string> journal;
  Scene scene;
};

TEST_F(SceneTest, NoticesComeInFrameOrder) {
  GameObject& go = scene.CreateObject("a");
  go.AddBehaviour<Probe>(&journal, "a");
  EXPECT_EQ(journal, (std::vector<std::string>{"a:awake"})) << "awake at once";
  scene.Update();
  scene.LateUpdate();
  scene.Update();
  scene.NotifyFocus(false);
  go.Destroy();
  EXPECT_EQ(journal.back(), "a:blur") << "destruction waits for the end of the frame";
  scene.FlushDestroyed();
  EXPECT_EQ(journal, (std::vector<std::string>{"a:awake", "a:start", "a:update", "a:late",
                                               "a:update", "a:blur", "a:destroy"}));
}

TEST_F(SceneTest, UpdateOrderRunsLowerFirstThenSceneOrder) {
  scene.CreateObject("a").AddBehaviour<Probe>(&journal, "a");
  scene.CreateObject("b").AddBehaviour<Probe>(&journal, "b").order = -10;
  scene.CreateObject("c").AddBehaviour<Probe>(&journal, "c");
  journal.clear();
  scene.Update();
  // All starts come before the first update, and both passes sort by order: b at -10 leads, while
  // a and c share 0 and keep the order of their creation. The awake lines were cleared above.
  EXPECT_EQ(journal, (std::vector<std::string>{"b:start", "a:start", "c:start", "b:update",
                                               "a:update", "c:update"}));
}

// Frames keep the tree's order between changes; each change to the tree shows in the next frame.
TEST_F(SceneTest, UpdatesFollowTheTreeAsItChanges) {
  GameObject& a = scene.CreateObject("a");
  a.AddBehaviour<Probe>(&journal, "a");
  GameObject& b = scene.CreateObject("b");
  b.AddBehaviour<Probe>(&journal, "b");
  // Runs one frame and returns the tags that updated, in order. Awake lines from behaviours added
  // since the last call go with the clear, and start lines are filtered out; "b2:update" becomes
  // "b2".
  auto updates = [&] {
    journal.clear();
    scene.Update();
    std::vector<std::string> out;
    for (const std::string& line : journal)
      if (line.ends_with(":update")) out.push_back(line.substr(0, line.find(':')));
    return out;
  };
  EXPECT_EQ(updates(), (std::vector<std::string>{"a", "b"}));
  b.transform.SetParent(nullptr);  // already at the top: nothing changes
  a.transform.SetParent(&b.transform);
  EXPECT_EQ(updates(), (std::vector<std::string>{"b", "a"})) << "a now lies below b";
  a.AddChild("c").AddBehaviour<Probe>(&journal, "c");
  b.AddBehaviour<Probe>(&journal, "b2").order = -1;
  // b2 has order -1 and so runs ahead of b on the same object; the rest share 0 and follow the
  // tree, parent before child: b, a, c.
  EXPECT_EQ(updates(), (std::vector<std::string>{"b2", "b", "a", "c"}));
  a.SetActive(false);
  EXPECT_EQ(updates(), (std::vector<std::string>{"b2", "b"}));
  a.SetActive(true);
  a.Destroy();
  EXPECT_EQ(updates(), (std::vector<std::string>{"b2", "b"})) << "a doomed object is passed over";
  scene.FlushDestroyed();
  EXPECT_EQ(updates(), (std::vector<std::string>{"b2", "b"}));
}

// Kinds that declare a frame notice, wherever in their bases and at whatever access, are heard.
struct StartsOnly : BehaviourOf<StartsOnly> {
 private:
  // An override can be called through its base whatever its access here, so a check for declared
  // notices that respects access would wrongly find this kind silent.
  void Start() override {}
};
struct LateBase : Behaviour {
 protected:
  void LateUpdate() override {}
};
// LateUpdate comes from LateBase, given as the second argument; LateLeaf itself declares no
// notice, so the search must reach into its bases.
struct LateLeaf : BehaviourOf<LateLeaf, LateBase> {};
TEST(BehaviourTest, KindsThatDeclareAFrameNoticeHearFrames) {
  EXPECT_TRUE(Probe().HearsFrames());
  EXPECT_TRUE(StartsOnly().HearsFrames());
  EXPECT_TRUE(LateLeaf().HearsFrames());
  EXPECT_FALSE(Other().HearsFrames());
}

// Frames pass over behaviours that only hold data, yet each object that gains a listening
// behaviour later, wherever it stands, is heard in its place in the tree.
TEST_F(SceneTest, LaterListenersUpdateInTreeOrder) {
  GameObject& a = scene.CreateObject("a");
  a.AddBehaviour<Other>();
  GameObject& ac = a.AddChild("ac");
  ac.AddBehaviour<Other>();
  GameObject& b = scene.CreateObject("b");
  b.AddBehaviour<Probe>(&journal, "b");
  GameObject& bc = b.AddChild("bc");
  auto updates = [&] {
    journal.clear();
    scene.Update();
    scene.LateUpdate();
    std::vector<std::string> out;
    for (const std::string& line : journal)
      if (!line.ends_with(":start")) out.push_back(line);
    return out;
  };
  EXPECT_EQ(updates(), (std::vector<std::string>{"b:update", "b:late"}));
  EXPECT_EQ(updates(), (std::vector<std::string>{"b:update", "b:late"}));
  // Objects whose data kinds went quiet, the child first.
  ac.AddBehaviour<Probe>(&journal, "ac");
  a.AddBehaviour<Probe>(&journal, "a");
  // ac gained its Probe before a did, but the tree decides: a precedes its child ac, and the whole
  // update pass finishes before the late pass begins.
  EXPECT_EQ(updates(), (std::vector<std::string>{"a:update", "ac:update", "b:update", "a:late",
                                                 "ac:late", "b:late"}));
  // A new object at the very end of the tree, then one under an earlier top-level object.
  bc.AddChild("last").AddBehaviour<Probe>(&journal, "last");
  a.AddChild("ad").AddBehaviour<Probe>(&journal, "ad");
  EXPECT_EQ(updates(), (std::vector<std::string>{"a:update", "ac:update", "ad:update", "b:update",
                                                 "last:update", "a:late", "ac:late", "ad:late",
                                                 "b:late", "last:late"}));
}

// The update pass passes over an object whose behaviours all started and have no Update; one
// added to it later starts and updates in the object's place, and one that goes is dropped.
TEST_F(SceneTest, AnObjectQuietForUpdatesIsHeardAgainOnceItGainsABehaviour) {
  GameObject& a = scene.CreateObject("a");
  a.AddBehaviour<LateLeaf>();
  GameObject& b = scene.CreateObject("b");
  b.AddBehaviour<Probe>(&journal, "b");
  for (int i = 0; i < 3; ++i) {
    scene.Update();
    scene.LateUpdate();
  }
  journal.clear();
  a.AddBehaviour<Probe>(&journal, "a");
  scene.Update();
  EXPECT_EQ(journal, (std::vector<std::string>{"a:awake", "a:start", "a:update", "b:update"}));
  for (int i = 0; i < 2; ++i) {
    scene.Update();
    scene.LateUpdate();
  }
  a.Destroy();
  scene.FlushDestroyed();
  journal.clear();
  scene.Update();
  scene.LateUpdate();
  EXPECT_EQ(journal, (std::vector<std::string>{"b:update", "b:late"}));
}

TEST_F(SceneTest, InactiveObjectsSleepUntilActivated) {
  GameObject& go = scene.CreateObject("a");
  go.SetActive(false);
  // Adding to an inactive object holds back even awake, which an active object would send at once.
  // The focus notice below is lost, not queued: it is missing from the final list.
  go.AddBehaviour<Probe>(&journal, "a");
  scene.Update();
  scene.NotifyFocus(true);
  EXPECT_TRUE(journal.empty());
  go.SetActive(true);
  scene.Update();
  EXPECT_EQ(journal, (std::vector<std::string>{"a:awake", "a:start", "a:update"}));
}

TEST_F(SceneTest, DisabledBehaviourGetsNoUpdates) {
  auto& p = scene.CreateObject("a").AddBehaviour<Probe>(&journal, "a");
  p.enabled = false;
  scene.Update();
  EXPECT_EQ(journal, (std::vector<std::string>{"a:awake"}));
}

TEST_F(SceneTest, RefTurnsEmptyOnlyAfterTheFlush) {
  GameObject& go = scene.CreateObject("a");
  auto& p = go.AddBehaviour<Probe>();
  Ref<GameObject> ref = go;
  Ref<Probe> bref = p;
  go.Destroy();
  EXPECT_TRUE(ref);
  EXPECT_TRUE(go.destroyed());
  // Ends the lives of go and p, so from here on only the Refs may be asked; the plain references
  // dangle.
  scene.FlushDestroyed();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(bref);
  EXPECT_EQ(scene.rootCount(), 0);
}

TEST_F(SceneTest, DestroyingTwiceAndDestroyingParentAndChildIsSafe) {
  GameObject& parent = scene.CreateObject("p");
  GameObject& child = parent.AddChild("c");
  child.AddBehaviour<Probe>(&journal, "c");
  child.Destroy();
  parent.Destroy();
  parent.Destroy();
  scene.FlushDestroyed();
  EXPECT_EQ(journal, (std::vector<std::string>{"c:awake", "c:destroy"}));
  EXPECT_EQ(scene.rootCount(), 0);
}

struct Spawner : BehaviourOf<Spawner> {
  void OnDestroy() override { gameObject().scene()->CreateObject("left-behind"); }
};
struct Chain : BehaviourOf<Chain> {
  Ref<GameObject> next;
  void OnDestroy() override {
    if (next) next->Destroy();
  }
};

TEST_F(SceneTest, DestructionRequestedDuringTheFlushHappensInTheSameFlush) {
  GameObject& a = scene.CreateObject("a");
  GameObject& b = scene.CreateObject("b");
  a.AddBehaviour<Chain>().next = b;
  a.Destroy();
  scene.FlushDestroyed();
  // b was not doomed before the flush: a's OnDestroy asks for it while the flush runs, so zero
  // roots means the flush also takes requests that arrive meanwhile.
  EXPECT_EQ(scene.rootCount(), 0);
}

TEST_F(SceneTest, ObjectsCreatedWhileClosingDoNotOutliveTheScene) {
  scene.CreateObject("a").AddBehaviour<Spawner>();
  scene.Clear();
  EXPECT_EQ(scene.rootCount(), 0);
}

TEST_F(SceneTest, DestroyedBehaviourLeavesItsObject) {
  GameObject& go = scene.CreateObject("a");
  auto& p = go.AddBehaviour<Probe>(&journal, "a");
  go.AddBehaviour<Other>();
  go.DestroyBehaviour(p);
  EXPECT_EQ(go.GetBehaviour<Probe>(), nullptr) << "a destroyed behaviour is no longer found";
  scene.FlushDestroyed();
  EXPECT_EQ(go.behaviourCount(), 1);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:awake", "a:destroy"}));
}

TEST_F(SceneTest, InstantiateMakesADeepCopyWithInnerReferencesRepointed) {
  // A template lives outside the scene and hears nothing.
  GameObject outside("outside-target");
  GameObject tmpl("popup");
  tmpl.transform.localPosition = {1, 2, 0};
  GameObject& label = tmpl.AddChild("label");
  label.SetActive(false);
  auto& probe = tmpl.AddBehaviour<Probe>(&journal, "t");
  probe.link = label;
  auto& labelProbe = label.AddBehaviour<Probe>(&journal, "l");
  labelProbe.link = outside;
  EXPECT_TRUE(journal.empty());

  // Given a behaviour, Instantiate copies the whole object that holds it, children included, and
  // returns the matching behaviour of the copy.
  Probe& copy = scene.Instantiate(probe);
  EXPECT_NE(&copy, &probe);
  EXPECT_EQ(copy.gameObject().name, "popup");
  EXPECT_EQ(copy.transform().position(), (Vec3{1, 2, 0}));
  ASSERT_EQ(copy.gameObject().childCount(), 1);
  GameObject& copiedLabel = copy.gameObject().child(0);
  EXPECT_EQ(copy.link.Get(), &copiedLabel) << "inner reference points into the copy";
  EXPECT_FALSE(copiedLabel.activeSelf());
  auto* copiedLabelProbe = copiedLabel.GetBehaviour<Probe>();
  ASSERT_NE(copiedLabelProbe, nullptr);
  EXPECT_EQ(copiedLabelProbe->link.Get(), &outside) << "outer reference is kept";
  EXPECT_EQ(journal, (std::vector<std::string>{"t:awake"})) << "the inactive child sleeps";
  EXPECT_EQ(probe.link.Get(), &label) << "the template is untouched";
}

// Wakes by making a copy of another template: instantiation inside instantiation.
struct Spawns : BehaviourOf<Spawns> {
  const Probe* other = nullptr;
  // Filled only in a copy: the template never wakes, so its made stays null while other is carried
  // over by the copying.
  Probe* made = nullptr;
  void Awake() override {
    if (other) made = &gameObject().scene()->Instantiate(*other);
  }
};

TEST_F(SceneTest, CopiesMadeWhileACopyWakesAndCopiesInARowRepointOnlyTheirOwnParts) {
  GameObject inner("inner");
  auto& innerProbe = inner.AddBehaviour<Probe>(&journal, "i");
  innerProbe.link = inner.AddChild("mark");
  GameObject outer("outer");
  auto& spawns = outer.AddBehaviour<Spawns>();
  spawns.other = &innerProbe;
  auto& outerProbe = outer.AddBehaviour<Probe>(&journal, "o");
  outerProbe.link = outer.AddChild("mark");

  // Each round nests one Instantiate within another: outer's copy wakes, and its Spawns copies
  // inner. References recorded for one copy must not leak into the other or into the next round.
  for (int round = 0; round < 3; ++round) {
    GameObject& copy = scene.Instantiate(outer);
    const Probe* o = copy.GetBehaviour<Probe>();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->link.Get(), &copy.child(0)) << "round " << round;
    const Probe* i = copy.GetBehaviour<Spawns>()->made;
    ASSERT_NE(i, nullptr);
    EXPECT_NE(&i->gameObject(), &inner);
    EXPECT_EQ(i->link.Get(), &i->gameObject().child(0)) << "round " << round;
  }
  EXPECT_EQ(outerProbe.link.Get(), &outer.child(0)) << "the templates are untouched";
  EXPECT_EQ(innerProbe.link.Get(), &inner.child(0));
}

TEST_F(SceneTest, KeptTemplatesHearNothingAndLiveWithTheScene) {
  Ref<Probe> kept;
  {
    Scene other;
    auto tmpl = std::make_unique<GameObject>("popup");
    tmpl->AddBehaviour<Probe>(&journal, "t");
    // Takes ownership of the template but keeps it outside the tree, so rootCount stays 0 and no
    // awake is sent; the one t:awake below comes from the copy.
    GameObject& t = other.KeepTemplate(std::move(tmpl));
    kept = t.GetBehaviour<Probe>();
    other.Update();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(other.rootCount(), 0);
    other.Instantiate(t);
    EXPECT_EQ(journal, (std::vector<std::string>{"t:awake"}));
    EXPECT_TRUE(kept);
  }
  EXPECT_FALSE(kept);
}

TEST_F(SceneTest, FindsByPathBelowAndInTheScene) {
  GameObject& root = scene.CreateObject("root");
  GameObject& hand = root.AddChild("body").AddChild("hand");
  auto& hidden = root.AddChild("hidden");
  hidden.SetActive(false);
  hidden.AddBehaviour<Other>();
  hand.AddBehaviour<Other>();

  EXPECT_EQ(root.Find("body/hand"), &hand);
  EXPECT_EQ(root.Find("hand"), nullptr) << "Find looks at direct children by path";
  EXPECT_EQ(scene.Find("hand"), &hand);
  // hidden has an Other too, but it is inactive and passed over, so the search arrives at hand.
  // Passing true brings hidden in, hence 1 against 2 in the counts below.
  EXPECT_EQ(root.GetBehaviourInChildren<Other>(), hand.GetBehaviour<Other>());
  EXPECT_EQ(root.GetBehavioursInChildren<Other>().size(), 1u);
  EXPECT_EQ(root.GetBehavioursInChildren<Other>(true).size(), 2u);
  EXPECT_EQ(scene.FindObjectsOfType<Other>().size(), 1u);
  EXPECT_EQ(scene.FindObjectsOfType<Other>(true).size(), 2u);
  EXPECT_EQ(hand.GetBehaviourInParent<Other>(), hand.GetBehaviour<Other>());
}

TEST_F(SceneTest, ListedKindsAreListedFromJoiningTheSceneToTheEndOfTheirFrame) {
  auto tmpl = std::make_unique<GameObject>("tmpl");
  tmpl->AddBehaviour<Listed>();
  tmpl->AddChild("inner").AddBehaviour<Listed>();
  GameObject& kept = scene.KeepTemplate(std::move(tmpl));
  EXPECT_TRUE(scene.Registered<Listed>().empty()) << "templates are outside the scene";

  GameObject& root = scene.CreateObject("root");
  root.SetActive(false);
  Listed& first = root.AddBehaviour<Listed>();  // inactive objects are listed too
  root.AddBehaviour<Other>();
  GameObject& copy = scene.Instantiate(kept);
  // The expected order is that of joining: first was added directly, then the copy arrives with
  // its parent before inner.
  const PoolVector<Behaviour*> expected = {&first, copy.GetBehaviour<Listed>(),
                                           copy.Find("inner")->GetBehaviour<Listed>()};
  EXPECT_EQ(scene.Registered<Listed>(), expected);

  copy.Destroy();
  root.DestroyBehaviour(first);
  EXPECT_EQ(scene.Registered<Listed>().size(), 3u) << "destroyed ones stay until the frame ends";
  scene.FlushDestroyed();
  EXPECT_TRUE(scene.Registered<Listed>().empty());
  // Gives Clear an entry to remove; without it the last check would pass on a list that was
  // already empty.
  root.AddBehaviour<Listed>();
  scene.Clear();
  EXPECT_TRUE(scene.Registered<Listed>().empty());
}

TEST_F(SceneTest, TransformsComposeThroughParents) {
  GameObject& parent = scene.CreateObject("p");
  parent.transform.localPosition = {10, 0, 0};
  parent.transform.localEulerAngles = {0, 0, 90};
  parent.transform.localScale = {2, 2, 1};
  GameObject& child = parent.AddChild("c");
  child.transform.localPosition = {1, 0, 0};
  // Scale, then rotation, then offset: (1, 0, 0) doubles to (2, 0, 0), a quarter turn about z
  // makes it (0, 2, 0), and the parent's position brings it to (10, 2, 0). Another order would
  // give a different point.
  const Vec3 p = child.transform.position();
  EXPECT_NEAR(p.x, 10, 1e-5f);
  EXPECT_NEAR(p.y, 2, 1e-5f);
  // Takes a world position and must solve for the local one: (4, 5) less (10, 0) is (-6, 5),
  // turned back by 90 degrees (5, 6), halved (2.5, 3).
  child.transform.setPosition({4, 5, 0});
  EXPECT_NEAR(child.transform.position().x, 4, 1e-5f);
  EXPECT_NEAR(child.transform.position().y, 5, 1e-5f);

  child.transform.SetParent(nullptr);  // keeps its place in the world
  EXPECT_EQ(child.parent(), nullptr);
  EXPECT_NEAR(child.transform.position().x, 4, 1e-5f);
  EXPECT_NEAR(child.transform.eulerAngles().z, 90, 1e-5f);
  EXPECT_EQ(scene.rootCount(), 2);
  EXPECT_THROW(parent.transform.SetParent(&parent.transform), std::logic_error);
}

TEST_F(SceneTest, BehaviourAddedDuringUpdateStartsNextFrame) {
  struct Adder : BehaviourOf<Adder> {
    std::vector<std::string>* j = nullptr;
    bool done = false;
    void Update() override {
      // Without this flag each frame would create one more object, and the second frame would add
      // another awake line to the journal.
      if (done) return;
      done = true;
      gameObject().scene()->CreateObject("late").AddBehaviour<Probe>(j, "n");
    }
  };
  scene.CreateObject("a").AddBehaviour<Adder>().j = &journal;
  scene.Update();
  // Awake is sent within AddBehaviour, but start and update wait for the next frame although the
  // update pass was still running when the object appeared.
  EXPECT_EQ(journal, (std::vector<std::string>{"n:awake"}));
  scene.Update();
  EXPECT_EQ(journal, (std::vector<std::string>{"n:awake", "n:start", "n:update"}));
}

TEST_F(SceneTest, ClosingTheSceneNotifiesEveryAwakeBehaviour) {
  {
    Scene other;
    other.CreateObject("a").AddBehaviour<Probe>(&journal, "a");
    auto& sleeping = other.CreateObject("b");
    sleeping.SetActive(false);
    sleeping.AddBehaviour<Probe>(&journal, "b");
  }
  // b never woke, so closing the scene sends it no destroy: the two notices come as a pair.
  EXPECT_EQ(journal, (std::vector<std::string>{"a:awake", "a:destroy"}));
}

}  // namespace
}  // namespace engine
