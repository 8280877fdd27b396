#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ecs/world.h"

namespace {

struct Health {
  int hp;
};
struct Tag {};

// Non-trivial, no hook: must come back as Loadout{}.
struct Loadout {
  int ammo = 0;
  std::vector<int> slots;
  std::string name;
  std::function<int()> onFire;
};

// Hooked: fresh and removed components take the hook's state, not Loadout{}.
struct Buffs {
  int stacks = 0;
  std::vector<std::string> names;
  std::shared_ptr<int> source;
  static void AutoReset(Buffs& b) {
    b.stacks = 3;
    b.names.assign({"fresh"});
    b.source.reset();
  }
};

TEST(EntityHandle, NullEntityIsNeverLiveAndRejectsGet) {
  ecs::World world;
  const ecs::Entity null;
  EXPECT_EQ(null, ecs::Entity::Null());
  EXPECT_TRUE(null.IsNull());
  EXPECT_FALSE(null.IsAlive());
  EXPECT_FALSE(world.IsAlive(null));
  EXPECT_FALSE(null.Has<Health>());
  EXPECT_THROW(null.Get<Health>(), std::logic_error);
  EXPECT_NO_THROW(null.Del<Health>());
  EXPECT_NO_THROW(null.Destroy());

  // The first entity gets id 0: its generation must not be 0, or it would equal the null handle.
  const ecs::Entity first = world.NewEntity();
  EXPECT_EQ(first.Id(), 0);
  EXPECT_GE(first.Generation(), 1U);
  EXPECT_NE(first, null);
}

TEST(EntityHandle, RecycledIdGetsNewGenerationAndOldHandleStaysDead) {
  ecs::World world;
  const ecs::Entity old = world.NewEntity();
  old.Get<Health>().hp = 7;
  old.Destroy();
  EXPECT_FALSE(old.IsAlive());
  EXPECT_EQ(world.EntityCount(), 0);

  const ecs::Entity fresh = world.NewEntity();
  fresh.Get<Health>();
  ASSERT_EQ(fresh.Id(), old.Id());
  EXPECT_NE(fresh.Generation(), old.Generation());
  EXPECT_NE(fresh, old);
  EXPECT_TRUE(fresh.IsAlive());
  EXPECT_FALSE(old.IsAlive());

  // Nothing done through the stale handle may reach the entity that now owns the id.
  EXPECT_FALSE(old.Has<Health>());
  EXPECT_THROW(old.Get<Health>(), std::logic_error);
  old.Del<Health>();
  old.Destroy();
  EXPECT_TRUE(fresh.IsAlive());
  EXPECT_TRUE(fresh.Has<Health>());
}

TEST(EntityHandle, HandleOfAnotherWorldIsNotLiveThere) {
  ecs::World a;
  ecs::World b;
  const ecs::Entity inA = a.NewEntity();
  (void)b.NewEntity();  // same id and generation exist in b
  EXPECT_FALSE(b.IsAlive(inA));
  EXPECT_TRUE(a.IsAlive(inA));
}

TEST(EntityHandle, HandlesCompareByIdAndGeneration) {
  ecs::World world;
  const ecs::Entity e = world.NewEntity();
  const ecs::Entity copy = e;
  EXPECT_EQ(copy, e);
  EXPECT_NE(world.NewEntity(), e);
}

TEST(Components, GetOrAddHasDelAndDestroy) {
  ecs::World world;
  const ecs::Entity e = world.NewEntity();
  EXPECT_FALSE(e.Has<Health>());

  Health& added = e.Get<Health>();
  added.hp = 42;
  EXPECT_TRUE(e.Has<Health>());
  EXPECT_EQ(&e.Get<Health>(), &added);  // a second Get returns the same component
  EXPECT_EQ(world.Get<Health>(e).hp, 42);
  EXPECT_FALSE(world.Has<Tag>(e));

  e.Del<Tag>();  // absent: no-op
  EXPECT_TRUE(e.Has<Health>());
  world.Del<Health>(e);
  EXPECT_FALSE(e.Has<Health>());
  e.Del<Health>();  // again: no-op
  EXPECT_TRUE(e.IsAlive()) << "an entity without components must not be destroyed";

  e.Get<Health>();
  e.Get<Tag>();
  world.Destroy(e);
  EXPECT_FALSE(e.IsAlive());
  // The id is reused; the components of the destroyed entity must not carry over.
  const ecs::Entity reuse = world.NewEntity();
  ASSERT_EQ(reuse.Id(), e.Id());
  EXPECT_FALSE(reuse.Has<Health>());
  EXPECT_FALSE(reuse.Has<Tag>());
}

TEST(Components, OneEntitysComponentsDoNotAffectAnother) {
  ecs::World world;
  const ecs::Entity a = world.NewEntity();
  const ecs::Entity b = world.NewEntity();
  a.Get<Health>().hp = 1;
  b.Get<Health>().hp = 2;
  a.Del<Health>();
  EXPECT_TRUE(b.Has<Health>());
  EXPECT_EQ(b.Get<Health>().hp, 2);
  a.Destroy();
  EXPECT_EQ(b.Get<Health>().hp, 2);
}

// Auto-reset: with and without a hook, on the first add, after Del and after Destroy.
void Dirty(Loadout& l) {
  l.ammo = 9;
  l.slots = {1, 2, 3};
  l.name = "rifle";
  l.onFire = [] { return 1; };
}
void ExpectFresh(const Loadout& l) {
  EXPECT_EQ(l.ammo, 0);
  EXPECT_TRUE(l.slots.empty());
  EXPECT_TRUE(l.name.empty());
  EXPECT_FALSE(l.onFire);
}
void Dirty(Buffs& b) {
  b.stacks = 99;
  b.names = {"haste", "shield"};
  b.source = std::make_shared<int>(1);
}
void ExpectFresh(const Buffs& b) {
  EXPECT_EQ(b.stacks, 3);
  EXPECT_EQ(b.names, std::vector<std::string>{"fresh"});
  EXPECT_FALSE(b.source);
}

template <class T>
class AutoResetOf : public ::testing::Test {};
using ResetTypes = ::testing::Types<Loadout, Buffs>;
TYPED_TEST_SUITE(AutoResetOf, ResetTypes);

TYPED_TEST(AutoResetOf, FreshOnAddAndAfterRemoval) {
  ecs::World world;
  const ecs::Entity e = world.NewEntity();
  // A later page too: storage that was never touched must be reset before first use.
  for (int i = 0; i < 5000; ++i)
    (void)world.NewEntity();
  const ecs::Entity far = world.NewEntity();
  ExpectFresh(far.Get<TypeParam>());

  ExpectFresh(e.Get<TypeParam>());
  Dirty(e.Get<TypeParam>());
  e.Del<TypeParam>();
  ExpectFresh(e.Get<TypeParam>());

  Dirty(e.Get<TypeParam>());
  e.Destroy();
  const ecs::Entity reuse = world.NewEntity();
  ASSERT_EQ(reuse.Id(), e.Id());
  ExpectFresh(reuse.Get<TypeParam>());
}

TEST(AutoReset, RemovalReleasesWhatTheComponentHeld) {
  ecs::World world;
  const ecs::Entity e = world.NewEntity();
  auto held = std::make_shared<int>(5);
  e.Get<Buffs>().source = held;
  e.Get<Loadout>().onFire = [held] { return *held; };
  EXPECT_EQ(held.use_count(), 3);
  e.Del<Buffs>();
  EXPECT_EQ(held.use_count(), 2);
  e.Destroy();
  EXPECT_EQ(held.use_count(), 1);
}

TEST(Components, ReferencesStayValidWhileManyEntitiesAreAdded) {
  ecs::World world;
  const ecs::Entity first = world.NewEntity();
  Loadout& kept = first.Get<Loadout>();
  kept.name = "kept";
  Health& keptHp = first.Get<Health>();
  keptHp.hp = 11;

  std::vector<ecs::Entity> made;
  for (int i = 0; i < 100'000; ++i) {
    const ecs::Entity e = world.NewEntity();
    e.Get<Loadout>().ammo = i;
    e.Get<Health>().hp = i;
    made.push_back(e);
  }
  for (int i = 0; i < 100'000; i += 2)
    made[i].Destroy();

  EXPECT_EQ(&first.Get<Loadout>(), &kept);
  EXPECT_EQ(&first.Get<Health>(), &keptHp);
  EXPECT_EQ(kept.name, "kept");
  EXPECT_EQ(keptHp.hp, 11);
  EXPECT_EQ(made[99'999].Get<Health>().hp, 99'999);
}

}  // namespace
