/*
 * Checks that a filter lists the entities whose components match its includes and excludes, and
 * that looping over it works on a membership that holds still. The tests build entities through
 * the fixture's Make, fetch filters by reference from the fixture's world and often change
 * entities inside a loop over Iterate(). Membership changes to the filter being looped over are
 * held back and replayed once its outermost loop ends, so what a test expects inside the loop
 * differs from what it expects after it. Component data is not held back: a destroyed entity reads
 * as reset at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "ecs/filter.h"
#include "ecs/world.h"

namespace {

struct A {
  int v;
};
struct B {
  int v;
};
struct C {
  int v;
};
struct Name {
  std::string text;
};

using OnlyA = ecs::Filter<ecs::Inc<A>>;
using AB = ecs::Filter<ecs::Inc<A, B>>;
using ABC = ecs::Filter<ecs::Inc<A, B, C>>;
using ABNotC = ecs::Filter<ecs::Inc<A, B>, ecs::Exc<C>>;

// Walks the filter by plain index rather than through Iterate(), and copies the handles out so
// that a caller can search them.
template <class F>
std::vector<ecs::Entity> Members(F& filter) {
  std::vector<ecs::Entity> out;
  for (int i = 0; i < filter.Count(); ++i)
    out.push_back(filter.GetEntity(i));
  return out;
}

// Demands exactly one entry. An entity listed twice gives false just like an absent one, so a true
// result also rules out duplicates.
template <class F>
bool Contains(F& filter, ecs::Entity e) {
  const auto members = Members(filter);
  return std::count(members.begin(), members.end(), e) == 1;
}

// Bit flags, so a set of components fits in one number: kA | kC is 5.
enum Parts : unsigned { kA = 1, kB = 2, kC = 4 };

class FilterTest : public ::testing::Test {
 protected:
  // Adds components one at a time in the order A, B, C. An entity made with all three therefore
  // matches "A and B without C" for a moment, and such a filter has to drop it again when C
  // arrives. With parts 0 the entity has no components but is still alive.
  ecs::Entity Make(unsigned parts, int value = 0) {
    const ecs::Entity e = world.NewEntity();
    if ((parts & kA) != 0) e.Get<A>().v = value;
    if ((parts & kB) != 0) e.Get<B>().v = value;
    if ((parts & kC) != 0) e.Get<C>().v = value;
    return e;
  }

  ecs::World world;
};

struct MembershipCase {
  unsigned parts;
  bool inA, inAB, inABC, inABNotC;
};

// In the last row the exclusion alone decides: A and B are present, so the entity is in AB, but C
// keeps it out of ABNotC. The row with A and C fails both for lack of B.
const MembershipCase kMembership[] = {
    {0, false, false, false, false},      {kA, true, false, false, false},
    {kB, false, false, false, false},     {kA | kB, true, true, false, true},
    {kA | kC, true, false, false, false}, {kA | kB | kC, true, true, true, false},
};

TEST_F(FilterTest, MembershipFollowsIncludesAndExclude) {
  // Half the entities exist before the filters, half after: both must be found.
  std::vector<ecs::Entity> before;
  for (const auto& c : kMembership)
    before.push_back(Make(c.parts));
  auto& onlyA = world.GetFilter<OnlyA>();
  auto& ab = world.GetFilter<AB>();
  auto& abc = world.GetFilter<ABC>();
  auto& abNotC = world.GetFilter<ABNotC>();
  std::vector<ecs::Entity> after;
  for (const auto& c : kMembership)
    after.push_back(Make(c.parts));

  for (std::size_t i = 0; i < std::size(kMembership); ++i) {
    const auto& c = kMembership[i];
    for (const ecs::Entity e : {before[i], after[i]}) {
      // The same four expectations run for 12 entities, so a failure has to say which row and
      // entity it belongs to.
      SCOPED_TRACE("parts " + std::to_string(c.parts) + " entity " + std::to_string(e.Id()));
      EXPECT_EQ(Contains(onlyA, e), c.inA);
      EXPECT_EQ(Contains(ab, e), c.inAB);
      EXPECT_EQ(Contains(abc, e), c.inABC);
      EXPECT_EQ(Contains(abNotC, e), c.inABNotC);
    }
  }
}

TEST_F(FilterTest, MembershipIsLiveAsComponentsComeAndGo) {
  auto& ab = world.GetFilter<AB>();
  auto& abNotC = world.GetFilter<ABNotC>();
  const ecs::Entity e = Make(kA);
  EXPECT_FALSE(Contains(ab, e));
  e.Get<B>();
  EXPECT_TRUE(Contains(ab, e));
  EXPECT_TRUE(Contains(abNotC, e));
  e.Get<C>();  // gaining the excluded type leaves
  EXPECT_TRUE(Contains(ab, e));
  EXPECT_FALSE(Contains(abNotC, e));
  e.Del<C>();  // losing it re-enters
  EXPECT_TRUE(Contains(abNotC, e));
  e.Del<A>();
  EXPECT_EQ(ab.Count(), 0);
  EXPECT_EQ(abNotC.Count(), 0);
  // Makes the entity match again, so that Destroy acts on a current member and not on one that
  // Del<A> has already taken out.
  e.Get<A>();
  e.Destroy();
  EXPECT_EQ(ab.Count(), 0);
  EXPECT_EQ(abNotC.Count(), 0);
}

TEST_F(FilterTest, OneInstancePerWorldAndType) {
  auto& first = world.GetFilter<AB>();
  EXPECT_EQ(&world.GetFilter<AB>(), &first);
  // The two filters have unrelated types, so their addresses can be compared only as void
  // pointers.
  EXPECT_NE(static_cast<void*>(&world.GetFilter<ABNotC>()), static_cast<void*>(&first));
  ecs::World other;
  EXPECT_NE(&other.GetFilter<AB>(), &first);
}

TEST_F(FilterTest, GettersReturnTheComponentsOfTheEntityAtEachIndex) {
  for (int i = 0; i < 50; ++i)
    Make(kA | kB | kC, i);
  // These 17 entities have A alone and must stay out of the three-component filter.
  for (int i = 0; i < 50; i += 3)
    Make(kA, -1);
  auto& abc = world.GetFilter<ABC>();
  // Remove some so swap-remove reorders the dense array.
  for (int i = 0; i < abc.Count(); i += 4)
    abc.GetEntity(i).Destroy();
  ASSERT_GT(abc.Count(), 0);
  for (int i : abc.Iterate()) {
    const ecs::Entity e = abc.GetEntity(i);
    // Compares addresses, not values: the getter must hand out the component itself, not a copy or
    // an equal one of another entity.
    EXPECT_EQ(&abc.Get1(i), &e.Get<A>());
    EXPECT_EQ(&abc.Get2(i), &e.Get<B>());
    EXPECT_EQ(&abc.Get3(i), &e.Get<C>());
    // Make gave all three components the same value, so a difference would mean that the getters
    // mix up entities at one index.
    EXPECT_EQ(abc.Get1(i).v, abc.Get3(i).v);
  }
}

TEST_F(FilterTest, DestroyedInsideIterationIsStillVisitedThenLeaves) {
  std::vector<ecs::Entity> made;
  for (int i = 0; i < 5; ++i)
    made.push_back(Make(kA | kB, i + 10));
  auto& ab = world.GetFilter<AB>();
  // Index 1 comes right after the index at which the entity is destroyed, so the loop still has to
  // reach it.
  const ecs::Entity doomed = ab.GetEntity(1);
  std::vector<int> visited;
  for (int i : ab.Iterate()) {
    visited.push_back(i);
    if (i == 0) {
      doomed.Destroy();
      EXPECT_EQ(ab.Count(), 5) << "membership must hold still during iteration";
    }
    if (i == 1) {
      EXPECT_EQ(ab.GetEntity(i), doomed);
      EXPECT_FALSE(ab.GetEntity(i).IsAlive());
      // The values were set to 10 to 14, so a 0 can come only from the reset.
      EXPECT_EQ(ab.Get1(i).v, 0) << "a destroyed entity's components read as reset";
      EXPECT_EQ(ab.Get2(i).v, 0);
    }
  }
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(ab.Count(), 4);
  EXPECT_FALSE(Contains(ab, doomed));
}

TEST_F(FilterTest, EntitiesAddedDuringIterationAreNotVisitedUntilTheNext) {
  Make(kA | kB);
  auto& ab = world.GetFilter<AB>();
  int visits = 0;
  // Each pass adds a matching entity. If the additions counted at once, the loop would keep
  // finding one more.
  for ([[maybe_unused]] int i : ab.Iterate()) {
    ++visits;
    Make(kA | kB);
  }
  EXPECT_EQ(visits, 1);
  EXPECT_EQ(ab.Count(), 2);
}

TEST_F(FilterTest, ComponentReferenceSurvivesAddingEntitiesInsideTheLoop) {
  for (int i = 0; i < 3; ++i)
    Make(kA | kB, i);
  auto& ab = world.GetFilter<AB>();
  for (int i : ab.Iterate()) {
    // The reference is taken before 3000 entities are added and written through afterwards, so
    // component storage must grow without moving what it already holds.
    A& unit = ab.Get1(i);
    for (int k = 0; k < 3000; ++k)
      Make(kA | kB, -1);  // crosses storage pages
    unit.v += 100;
  }
  // The three original units hold 0, 1 and 2 and end at 100, 101 and 102. The 9000 added ones hold
  // -1, so they don't count.
  int boosted = 0;
  for (int i : ab.Iterate())
    boosted += ab.Get1(i).v >= 100 ? 1 : 0;
  EXPECT_EQ(boosted, 3);
}

// Changes held back during an iteration replay in the order they happened.
TEST_F(FilterTest, RemoveThenReAddInOneIterationKeepsTheEntityOnce) {
  const ecs::Entity e = Make(kA | kB);
  Make(kA | kB);
  auto& ab = world.GetFilter<AB>();
  for (int i : ab.Iterate()) {
    if (ab.GetEntity(i) != e) continue;
    // Replayed in order, the removal is followed by the addition and the entity stays in. The
    // other way round it would end up missing.
    e.Del<B>();
    e.Get<B>().v = 5;
  }
  EXPECT_EQ(ab.Count(), 2);
  EXPECT_TRUE(Contains(ab, e));
}

TEST_F(FilterTest, AddThenRemoveInOneIterationLeavesNothing) {
  Make(kA | kB);
  auto& ab = world.GetFilter<AB>();
  for ([[maybe_unused]] int i : ab.Iterate()) {
    const ecs::Entity brief = Make(kA | kB);
    // The addition and the removal are both pending when the loop ends. Replaying the removal
    // first would leave the entity listed without its A.
    brief.Del<A>();
  }
  EXPECT_EQ(ab.Count(), 1);
}

TEST_F(FilterTest, DestroyThenRecycleIdInOneIterationEndsWithTheNewEntity) {
  const ecs::Entity old = Make(kA | kB, 1);
  auto& ab = world.GetFilter<AB>();
  ecs::Entity reborn;
  for ([[maybe_unused]] int i : ab.Iterate()) {
    old.Destroy();
    reborn = Make(kA | kB, 2);
    // Both pending changes now concern the same id with different generations, so the replay has
    // to drop the old handle and keep the new one.
    ASSERT_EQ(reborn.Id(), old.Id());
  }
  ASSERT_EQ(ab.Count(), 1);
  EXPECT_EQ(ab.GetEntity(0), reborn);
  EXPECT_TRUE(ab.GetEntity(0).IsAlive());
  EXPECT_EQ(ab.Get1(0).v, 2);
}

TEST_F(FilterTest, NestedIterationsApplyOnlyWhenTheOutermostEnds) {
  const ecs::Entity a = Make(kA | kB);
  const ecs::Entity b = Make(kA | kB);
  auto& ab = world.GetFilter<AB>();
  for (int i : ab.Iterate()) {
    // Nests in the first outer pass alone, which leaves a second outer pass to run after the inner
    // loop has ended.
    if (i != 0) continue;
    for (int j : ab.Iterate()) {
      if (j == 0) b.Destroy();
    }
    EXPECT_EQ(ab.Count(), 2) << "inner end must not apply while the outer iteration runs";
    EXPECT_TRUE(ab.IsLocked());
  }
  EXPECT_FALSE(ab.IsLocked());
  ASSERT_EQ(ab.Count(), 1);
  EXPECT_EQ(ab.GetEntity(0), a);
}

TEST_F(FilterTest, BreakAndExceptionUnlockAndApply) {
  Make(kA | kB);
  Make(kA | kB);
  auto& ab = world.GetFilter<AB>();

  // What Iterate() returns lives as long as the range-for statement, so leaving by break or by an
  // exception destroys it just as a normal end does. The filter must unlock and apply its
  // held-back changes on those paths too: the count goes from 2 to 1, then to 0.
  for (int i : ab.Iterate()) {
    ab.GetEntity(i).Destroy();
    break;
  }
  EXPECT_FALSE(ab.IsLocked());
  EXPECT_EQ(ab.Count(), 1);

  const auto throwing = [&] {
    for (int i : ab.Iterate()) {
      ab.GetEntity(i).Destroy();
      throw std::runtime_error("boom");
    }
  };
  EXPECT_THROW(throwing(), std::runtime_error);
  EXPECT_FALSE(ab.IsLocked());
  EXPECT_EQ(ab.Count(), 0);
}

TEST_F(FilterTest, IteratingOneFilterDoesNotHoldBackAnother) {
  Make(kA | kB);
  auto& ab = world.GetFilter<AB>();
  auto& onlyA = world.GetFilter<OnlyA>();
  for ([[maybe_unused]] int i : ab.Iterate()) {
    Make(kA);
    // The lock belongs to one filter: the new entity shows up here at once. It has no B, so ab
    // would not take it in any case.
    EXPECT_EQ(onlyA.Count(), 2);
    EXPECT_EQ(ab.Count(), 1);
  }
}

TEST_F(FilterTest, NonTrivialComponentReadsResetWhenDestroyedMidIteration) {
  using Named = ecs::Filter<ecs::Inc<Name>>;
  for (const char* n : {"ann", "bob"})
    world.NewEntity().Get<Name>().text = n;
  auto& named = world.GetFilter<Named>();
  for (int i : named.Iterate()) {
    if (i == 0) named.GetEntity(1).Destroy();
    if (i == 1) {
      EXPECT_TRUE(named.Get1(i).text.empty());
    }
  }
  EXPECT_EQ(named.Count(), 1);
}

}  // namespace
