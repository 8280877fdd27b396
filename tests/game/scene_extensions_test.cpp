/*
 * Pins down the random, vector, bounds and scene-object helpers of SceneExtensions, and the
 * Singleton base. Several tests seed the one shared generator, call a helper, then seed it again
 * and replay the draws by hand, so how many draws a helper makes, and in what order, is part of
 * what they check. Destruction is deferred: the scene tests call FlushDestroyed before they expect
 * an object to be gone.
 */
#include "game/frame/scene_extensions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ecs/world.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "game/frame/singleton.h"

namespace game {
namespace {

using engine::Random;
using engine::Vec2;
using engine::Vec3;
using SE = SceneExtensions;

TEST(SceneExtensions, RandomPicksOnEmptyListsRaiseTheirMessages) {
  std::vector<int> empty;
  try {
    SE::RandomItem(empty);
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Cannot select a random item from an empty list");
  }
  try {
    SE::RemoveRandom(empty);
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Cannot remove a random item from an empty list");
  }
}

TEST(SceneExtensions, RandomPicksDrawFromTheSharedGenerator) {
  std::vector<int> list{10, 20, 30, 40};
  Random::InitState(5);
  const int first = SE::RandomItem(list);
  Random::InitState(5);
  // The same seed gives the same draw, so the pick is the item at Range(0, size); an extra draw
  // before it would shift the index.
  EXPECT_EQ(list[static_cast<size_t>(Random::Range(0, 4))], first);

  Random::InitState(6);
  const int removed = SE::RemoveRandom(list);
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(std::count(list.begin(), list.end(), removed), 0);
}

TEST(SceneExtensions, RollBoundsAndFairness) {
  Random::InitState(1);
  int wins = 0;
  for (int i = 0; i < 2000; ++i) {
    ASSERT_FALSE(SE::Roll(0));
    ASSERT_TRUE(SE::Roll(99));
    ASSERT_TRUE(SE::Roll(100));
    wins += SE::Roll(50) ? 1 : 0;
  }
  // 50 / 99 is about 0.505, so roughly 910 to 1110 wins out of 2000 pass.
  EXPECT_NEAR(wins / 2000.0, 50.0 / 99.0, 0.05);
}

TEST(SceneExtensions, Roll50PicksTheFirstExactlyWhenARollOf50Succeeds) {
  Random::InitState(5);
  std::vector<bool> rolls;
  for (int i = 0; i < 400; ++i)
    rolls.push_back(SE::Roll(50));
  // Lines up each Roll50 with a roll recorded above. A second draw inside Roll50 would put the two
  // sequences out of step.
  Random::InitState(5);
  int firsts = 0;
  for (int i = 0; i < 400; ++i) {
    const std::string pick = SE::Roll50(std::string("a"), std::string("b"));
    ASSERT_EQ(pick, rolls[static_cast<size_t>(i)] ? "a" : "b") << "draw " << i;
    firsts += pick == "a" ? 1 : 0;
  }
  EXPECT_GT(firsts, 150);
  EXPECT_LT(firsts, 250);
}

TEST(SceneExtensions, ShuffleOfTwoSwapsAboutHalfTheTimeAndLeavesSmallListsAlone) {
  Random::InitState(3);
  int swaps = 0;
  for (int i = 0; i < 2000; ++i) {
    std::vector<int> two{1, 2};
    SE::Shuffle(two);
    swaps += two[0] == 2 ? 1 : 0;
  }
  EXPECT_NEAR(swaps / 2000.0, 0.5, 0.05);

  std::vector<int> one{7}, none;
  Random::InitState(3);
  // A probe: had either Shuffle below drawn a number, the Range after it would return a later
  // value of the sequence.
  const int before = Random::Range(0, 1000);
  Random::InitState(3);
  SE::Shuffle(one);
  SE::Shuffle(none);
  EXPECT_EQ(Random::Range(0, 1000), before) << "no draw for lists of 0 or 1 element";
}

TEST(SceneExtensions, RandomVector3StaysInsideAndDrawsXThenYThenZ) {
  Random::InitState(11);
  for (int i = 0; i < 1000; ++i) {
    const Vec3 v = SE::RandomVector3(0.5f, 0.5f, 0.5f);
    ASSERT_LE(std::abs(v.x), 0.5f);
    ASSERT_LE(std::abs(v.y), 0.5f);
    ASSERT_LE(std::abs(v.z), 0.5f);
  }
  Random::InitState(12);
  const Vec3 v = SE::RandomVector3(1, 2, 0);
  // Replays x, then y, each between minus and plus its limit; drawing y first would change both
  // values.
  Random::InitState(12);
  EXPECT_FLOAT_EQ(v.x, Random::Range(-1.0f, 1.0f));
  EXPECT_FLOAT_EQ(v.y, Random::Range(-2.0f, 2.0f));
  EXPECT_FLOAT_EQ(v.z, 0);
}

TEST(SceneExtensions, VectorHelpers) {
  const Vec2 r = SE::Rotate(Vec2{1, 0}, 90);
  EXPECT_NEAR(r.x, 0, 1e-6f);
  EXPECT_NEAR(r.y, 1, 1e-6f);
  const Vec3 r3 = SE::Rotate(Vec3{0, 2, 5}, 180);
  EXPECT_NEAR(r3.y, -2, 1e-5f);
  EXPECT_EQ(r3.z, 0);
  // The point lies at (1, 0) from the pivot; a quarter turn about z makes that (0, 1), and adding
  // the pivot back gives (1, 2).
  const Vec3 p = SE::RotatePointAroundPivot({2, 1, 0}, {1, 1, 0}, {0, 0, 90});
  EXPECT_NEAR(p.x, 1, 1e-5f);
  EXPECT_NEAR(p.y, 2, 1e-5f);
  EXPECT_FLOAT_EQ(SE::GetAngleRad2D({0, 1}), 1.5707964f);
  EXPECT_FLOAT_EQ(SE::magnitudeXY({3, 4, 12}), 5);
  EXPECT_FLOAT_EQ(SE::DistanceTo({0, 0}, {3, 4}), 5);
  EXPECT_EQ(SE::Vec2({1, 2, 3}), (Vec2{1, 2}));
  // x stays 1, y is 2 + 5 = 7, and z comes back as 0, not 3.
  EXPECT_EQ(SE::Top({{1, 2, 3}, {4, 5, 6}}), (Vec3{1, 7, 0}));
  EXPECT_TRUE(SE::NotEmpty(std::vector<int>{1}));
  EXPECT_FALSE(SE::NotEmpty(std::vector<int>{}));
}

// Sets only the pixel size. The numbers expected by the tests rest on 16 pixels to one unit, so 32
// x 32 spans 2 x 2 units.
std::shared_ptr<const engine::Sprite> SpriteOf(int w, int h) {
  auto s = std::make_shared<engine::Sprite>();
  s->width = w;
  s->height = h;
  return s;
}

TEST(SceneExtensions, CalcBoundsCoversInactiveRenderersFromTheObjectsPosition) {
  engine::Scene scene;
  auto& root = scene.CreateObject("unit");
  root.transform.localPosition = {100, 100, 0};
  auto& body = root.AddChild("body");
  body.transform.localPosition = {0, 1, 0};
  body.AddBehaviour<engine::SpriteRenderer>().sprite = SpriteOf(32, 32);  // 2 x 2 units
  auto& hidden = root.AddChild("hidden");
  hidden.SetActive(false);
  hidden.transform.localPosition = {3, 0, 0};
  hidden.AddBehaviour<engine::SpriteRenderer>().sprite = SpriteOf(16, 16);

  // Body spans x -1 to 1 and y 0 to 2, hidden x 2.5 to 3.5 and y -0.5 to 0.5, and the box is their
  // union. It is relative to the root, so the root's (100, 100) does not show up.
  const engine::Bounds b = SE::CalcBounds(root);
  EXPECT_NEAR(b.min().x, -1, 1e-5f);
  EXPECT_NEAR(b.max().x, 3.5f, 1e-5f);
  EXPECT_NEAR(b.min().y, -0.5f, 1e-5f);
  EXPECT_NEAR(b.max().y, 2, 1e-5f);

  auto& bare = scene.CreateObject("bare");
  bare.transform.localPosition = {5, 5, 0};
  // Once moved, the sprite covers 9.5 to 10.5 on both axes, so a minimum of 0 can only come from
  // the box's starting point.
  bare.AddChild("far").AddBehaviour<engine::SpriteRenderer>().sprite = SpriteOf(16, 16);
  bare.child(0).transform.localPosition = {10, 10, 0};
  const engine::Bounds c = SE::CalcBounds(bare);
  EXPECT_EQ(c.min(), (Vec3{0, 0, 0})) << "the empty start box keeps the origin inside";
}

TEST(SceneExtensions, FitIconOnSlotGivesEveryIconTheSameHeight) {
  engine::Scene scene;
  auto& icon = scene.CreateObject("icon").AddBehaviour<engine::ui::Image>();
  auto& back = scene.CreateObject("back").AddBehaviour<engine::ui::Image>();
  icon.sprite = SpriteOf(16, 32);  // 2 units high
  back.sprite = SpriteOf(16, 8);
  SE::FitIconOnSlot(icon, back, 1.5f);
  EXPECT_EQ(icon.transform().localScale, (Vec3{0.75f, 0.75f, 0}));
  back.sprite = SpriteOf(0, 0);  // the slot's size never matters, not even an empty one
  // 3 / 2 units = 1.5, although the icon is already scaled by 0.75: the scale is set from the
  // sprite's own height, so repeated calls do not build up.
  SE::FitIconOnSlot(icon, back, 3);
  EXPECT_EQ(icon.transform().localScale, (Vec3{1.5f, 1.5f, 0}));
}

TEST(SceneExtensions, ClearDestroysEveryChildAtTheEndOfTheFrame) {
  engine::Scene scene;
  auto& list = scene.CreateObject("list");
  list.AddChild("a");
  list.AddChild("b");
  SE::Clear(list.transform);
  EXPECT_EQ(list.childCount(), 2);
  scene.FlushDestroyed();
  EXPECT_EQ(list.childCount(), 0);
}

TEST(SceneExtensions, UpdateListenerReplacesCodeCallbacksAndKeepsSceneBindings) {
  engine::Scene scene;
  auto& button = scene.CreateObject("b").AddBehaviour<engine::ui::Button>();
  std::vector<std::string> calls;
  button.AddPersistentListener([&] { calls.push_back("scene"); });
  button.AddListener([&] { calls.push_back("old"); });
  // The first call drops old and the second drops new. Only code listeners are counted below,
  // hence 1 although two callbacks run.
  SE::UpdateListener(button, [&] { calls.push_back("new"); });
  SE::UpdateListener(button, [&] { calls.push_back("newer"); });
  button.Click();
  EXPECT_EQ(calls, (std::vector<std::string>{"scene", "newer"}));
  EXPECT_EQ(button.listenerCount(), 1);
}

TEST(SceneExtensions, GetEntityAddsANullLinkOnceAndSetEntityFillsIt) {
  engine::Scene scene;
  auto& go = scene.CreateObject("unit");
  EntityProvider& link = SE::GetEntity(go);
  EXPECT_EQ(link.Value, ecs::Entity::Null());
  // A fresh component on each call would lose the stored entity and raise the behaviour count to
  // 2.
  EXPECT_EQ(&SE::GetEntity(go), &link);
  EXPECT_EQ(go.behaviourCount(), 1);
  ecs::World world;
  const ecs::Entity e = world.NewEntity();
  SE::SetEntity(go, e);
  EXPECT_EQ(SE::GetEntity(go).Value, e);
}

TEST(SceneExtensions, DestroyGOWaitsForTheEndOfTheFrame) {
  engine::Scene scene;
  engine::Ref<engine::GameObject> go = scene.CreateObject("x");
  SE::DestroyGO(*go);
  EXPECT_TRUE(go);
  scene.FlushDestroyed();
  EXPECT_FALSE(go);
}

// Each test uses its own type: the statics of a singleton live for the whole run.
struct FirstService : Singleton<FirstService> {};
struct SecondService : Singleton<SecondService> {};

TEST(Singleton, FindsTheSceneInstanceOrMakesOneNamedAfterTheType) {
  engine::Scene scene;
  scene.MakeActive();
  auto& existing = scene.CreateObject("ads").AddBehaviour<FirstService>();
  EXPECT_EQ(FirstService::Instance(), &existing);
  EXPECT_EQ(FirstService::ins(), &existing);

  SecondService* made = SecondService::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject().name, "SecondService[S]");
  EXPECT_EQ(SecondService::Instance(), made);

  // Must stay the last step for this type: from here on its Instance returns null for the rest of
  // the run.
  made->gameObject().Destroy();
  scene.FlushDestroyed();
  // Counted after the flush, when the destroyed object is already out, so an equal count shows
  // that Instance added no root object.
  const int roots = scene.rootCount();
  EXPECT_EQ(SecondService::Instance(), nullptr) << "quitting: never made again";
  EXPECT_EQ(scene.rootCount(), roots);
}

}  // namespace
}  // namespace game
