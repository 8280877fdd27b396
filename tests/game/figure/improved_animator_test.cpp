/*
 * Drives the animator front end through the example hero: triggers, state queries, clip lookups
 * and the event that removes a dead unit. A trigger only marks a request, and the state changes
 * when a frame advances the animators, so the tests call Frame before they ask what is playing.
 * Removal likewise takes effect when the scene flushes destroyed objects. The last tests use a
 * bare scene instead, for figures that lack a parent or an animator.
 */
#include "game/figure/improved_animator.h"

#include <gtest/gtest.h>

#include <functional>

#include "ecs/world.h"
#include "engine/core/log.h"
#include "game/figure/anim_event_component.h"
#include "game/figure/animation_key.h"
#include "game/figure/figure_fixture.h"

namespace game {
namespace {

using ImprovedAnimatorTest = testing::UnitFixture;

// Three frames take 0.05 s, far less than the 0.5 s attack clip, so the attack can only be missing
// if hiding the figure reset the animator.
TEST_F(ImprovedAnimatorTest, KeepsTheAnimatorStateWhileTheFigureIsHidden) {
  EXPECT_EQ(anim->Animator(), figure.GetBehaviour<engine::Animator>());
  EXPECT_TRUE(anim->Animator()->keepAnimatorControllerStateOnDisable);
  anim->AttackTrigger(0, 1, 1);
  Frame();
  figure.SetActive(false);
  Frame();
  figure.SetActive(true);
  Frame();
  EXPECT_TRUE(anim->AttackPlaying());
}

// One call made in a known state, with the trigger to look at and whether it should be set
// afterwards. PrintTo makes a failure show the case's name instead of the raw bytes.
struct TriggerCase {
  const char* name;
  const char* playing;  // the state current when the call is made
  std::function<void(ImprovedAnimator&)> call;
  int trigger;
  bool fired;
  friend void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }
};

class TriggerGuard : public testing::UnitFixture,
                     public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerGuard, OnlyTheHashFormIsGuardedAgainstTheCurrentState) {
  // Brings the figure into the wanted state first; Idle needs no call. The frame after it lets the
  // transition happen.
  if (std::string_view(GetParam().playing) == "Attack") anim->AttackTrigger(0, 1, 1);
  if (std::string_view(GetParam().playing) == "Die") anim->Die();
  Frame();
  ASSERT_EQ(State(), GetParam().playing);
  GetParam().call(*anim);
  // Looked at before the next frame, because a transition uses the trigger up.
  EXPECT_EQ(anim->Animator()->IsTriggerSet(GetParam().trigger), GetParam().fired);
  const float before = anim->Animator()->GetCurrentStateTime(0);
  const float dt = 1.0f / 60.0f;
  Frame(dt);
  // A fired trigger (re)starts a state through its any-state transition: one frame of play.
  EXPECT_EQ(anim->Animator()->GetCurrentStateTime(0) < before + dt / 2, GetParam().fired);
}

// Attack and Die name both a trigger and a state, which lets the hash form compare the two.
// SetTrigger(AnimationKey::Attack) is dropped while Attack plays, but SetTrigger("Attack"),
// AttackTrigger and Die go through and start the state over.
INSTANTIATE_TEST_SUITE_P(
    ImprovedAnimator, TriggerGuard,
    ::testing::Values(
        TriggerCase{"HashWhileIdle", "Idle", [](auto& a) { a.SetTrigger(AnimationKey::Attack); },
                    AnimationKey::Attack, true},
        TriggerCase{"HashOfThePlayingState", "Attack",
                    [](auto& a) { a.SetTrigger(AnimationKey::Attack); }, AnimationKey::Attack,
                    false},
        TriggerCase{"DeathHashWhileDying", "Die",
                    [](auto& a) { a.SetTrigger(AnimationKey::Death); }, AnimationKey::Death, false},
        TriggerCase{"NameOfThePlayingState", "Attack", [](auto& a) { a.SetTrigger("Attack"); },
                    AnimationKey::Attack, true},
        TriggerCase{"AttackTriggerWhileAttacking", "Attack",
                    [](auto& a) { a.AttackTrigger(0, 1, 1); }, AnimationKey::Attack, true},
        TriggerCase{"DieWhileDying", "Die", [](auto& a) { a.Die(); }, AnimationKey::Death, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ImprovedAnimatorTest, AttackTriggerSetsItsParameters) {
  anim->AttackTrigger(2, 1.5f, 3);
  const auto* a = anim->Animator();
  EXPECT_FLOAT_EQ(a->GetFloat(AnimationKey::AttackType), 2);
  EXPECT_FLOAT_EQ(a->GetFloat(AnimationKey::AttackSpeed), 1.5f);
  EXPECT_FLOAT_EQ(a->GetFloat(AnimationKey::AttackClip), 3);
  anim->SetSpeedParamater(0.7f);
  EXPECT_FLOAT_EQ(a->GetFloat(AnimationKey::MoveSpeed), 0.7f);
  // The example figure has no "Direction": the call is ignored.
  anim->SetDirectionParamater(1);
  // Reading a parameter the controller lacks gives 0, the same as before the call.
  EXPECT_FLOAT_EQ(a->GetFloat(AnimationKey::Direction), 0);
}

TEST_F(ImprovedAnimatorTest, AttackPlayingHoldsForTheWholeAttackState) {
  anim->AttackTrigger(0, 1, 1);
  int playing = 0;
  // The limit of 60 frames ends the loop even if the attack never does. A clip of 0.5 s lasts 30
  // frames, and one more is allowed for the frame on the boundary.
  for (int frame = 0; frame < 60; ++frame) {
    Frame();
    EXPECT_EQ(anim->AttackPlaying(), State() == "Attack") << "frame " << frame;
    if (!anim->AttackPlaying()) break;
    ++playing;
  }
  EXPECT_EQ(State(), "Idle");
  EXPECT_GE(playing, 30);  // the 0.5 s clip at 60 frames a second
  EXPECT_LE(playing, 31);
}

TEST_F(ImprovedAnimatorTest, IsPlayingLooksAtEveryLayer) {
  EXPECT_FALSE(anim->IsPlaying(AnimationKey::Stun));
  anim->Animator()->SetFloat(engine::StringToHash("Stunned"), 1);
  Frame();
  EXPECT_TRUE(anim->IsPlaying(AnimationKey::Stun));
  // Stun and Idle hold at the same moment, which is possible only because they play on different
  // layers.
  EXPECT_TRUE(anim->IsPlaying(AnimationKey::Idle));
}

struct ClipInfoCase {
  const char* name;
  const char* clip;
  const char* event;
  ImprovedAnimator::ClipInfo expected;
  friend void PrintTo(const ClipInfoCase& c, std::ostream* os) { *os << c.name; }
};

class ClipInfoLookup : public testing::UnitFixture,
                       public ::testing::WithParamInterface<ClipInfoCase> {};

// Clip names are lower-cased before the search but the searched text is not, so "attack" finds
// Hero_Attack and "Attack" finds nothing. A part of a name is enough, for clips and for events. A
// missing clip gives the name "Error" and zeros; a missing event still gives the clip's name and
// length.
TEST_P(ClipInfoLookup, MatchesLowerCasedClipNames) {
  const auto info = anim->GetClipInfo(GetParam().clip, GetParam().event);
  const auto& want = GetParam().expected;
  EXPECT_EQ(info.ClipName, want.ClipName);
  EXPECT_EQ(info.HasEvent, want.HasEvent);
  EXPECT_FLOAT_EQ(info.EventTime, want.EventTime);
  EXPECT_FLOAT_EQ(info.ClipLength, want.ClipLength);
}

INSTANTIATE_TEST_SUITE_P(
    ImprovedAnimator, ClipInfoLookup,
    ::testing::Values(
        ClipInfoCase{"LowerCaseName", "attack", "Hit", {true, 0.25f, "Hero_Attack", 0.5f}},
        ClipInfoCase{"CapitalNameFindsNothing", "Attack", "Hit", {false, 0, "Error", 0}},
        ClipInfoCase{"EventPartOfItsName", "attack", "Hi", {true, 0.25f, "Hero_Attack", 0.5f}},
        ClipInfoCase{"NoSuchEvent", "attack", "Miss", {false, 0, "Hero_Attack", 0.5f}},
        ClipInfoCase{"FirstClipInOrder", "hero_", "Loop", {true, 0.5f, "hero_idle", 0.5f}}),
    [](const auto& p) { return std::string(p.param.name); });

// Unlike GetClipInfo, this lookup compares names as they are written: "Attack" finds Hero_Attack,
// while "attack" finds no clip and so gets the length of 1.
TEST_F(ImprovedAnimatorTest, ClipLookupIsCaseSensitiveAndFallsBackToOneSecond) {
  ASSERT_NE(anim->GetClip("Attack"), nullptr);
  EXPECT_EQ(anim->GetClip("Attack")->name, "Hero_Attack");
  EXPECT_EQ(anim->GetClip("attack"), nullptr);
  EXPECT_FLOAT_EQ(anim->GetClipLength("attack"), 1);
  EXPECT_FLOAT_EQ(anim->GetClipLength("_die"), 0.5f);
  EXPECT_FLOAT_EQ(anim->FirstClipLength(), 0.5f);
}

TEST_F(ImprovedAnimatorTest, DieEventRemovesTheUnitRootAtTheEndOfThatFrame) {
  engine::log::Capture capture;
  auto& overhead = root.AddChild("UnitUI");
  engine::Ref<engine::GameObject> unit(root), ui(overhead);
  EXPECT_EQ(AnimationKey::Death, engine::StringToHash("Die"));
  anim->Die();
  int frames = 0;
  // The frame is spelled out here because the check has to come between the animators, which raise
  // the event, and the flush, which removes the unit. In that gap the unit is marked as destroyed
  // but can still be reached.
  while (unit && frames < 120) {
    engine::Time::BeginFrame(1.0f / 60.0f);
    scene.Update();
    engine::AdvanceAnimators(scene, engine::Time::deltaTime());
    if (capture.Contains("DestroyGO")) {
      EXPECT_TRUE(unit) << "gone before the end of the frame";
      EXPECT_TRUE(unit->destroyed());
    }
    scene.LateUpdate();
    scene.FlushDestroyed();
    ++frames;
  }
  EXPECT_FALSE(unit);
  // The overhead display hangs below the root and not below the figure, so it goes only because
  // the root is what gets removed.
  EXPECT_FALSE(ui);
  EXPECT_GE(frames, 30);  // the 0.5 s death clip played to its end first
  EXPECT_EQ(capture.Texts(engine::log::Level::kDebug), std::vector<std::string>{"DestroyGO"});
}

TEST_F(ImprovedAnimatorTest, OtherEventsDoNothing) {
  anim->Event("Hit");
  // Event names are matched with their case: "Die" removes the unit, "die" does not.
  anim->Event("die");
  Frame();
  EXPECT_EQ(scene.rootCount(), 1);
  EXPECT_EQ(root.childCount(), 1);
}

TEST(ImprovedAnimatorAlone, FigureWithoutParentRemovesItself) {
  engine::Scene scene;
  auto& figure = scene.CreateObject("Figure");
  figure.AddBehaviour<engine::Animator>();
  figure.AddBehaviour<ImprovedAnimator>().Event("Die");
  scene.FlushDestroyed();
  EXPECT_EQ(scene.rootCount(), 0);
}

// The capture has to exist before the behaviour is added, since the warning is logged at that
// point. Afterwards the calls are ignored and the queries give their fallbacks: false, a first
// clip length of 0, a named clip length of 1 and the name "Error".
TEST(ImprovedAnimatorAlone, WithoutAnAnimatorEverythingIsANoOp) {
  engine::log::Capture capture;
  engine::Scene scene;
  auto& a = scene.CreateObject("Figure").AddBehaviour<ImprovedAnimator>();
  EXPECT_TRUE(capture.Contains("ImprovedAnimator on Figure: no Animator on the same object"));
  a.Die();
  a.AttackTrigger(0, 1, 1);
  a.SetTrigger(AnimationKey::Attack);
  EXPECT_FALSE(a.IsPlaying(AnimationKey::Idle));
  EXPECT_FLOAT_EQ(a.FirstClipLength(), 0);
  EXPECT_FLOAT_EQ(a.GetClipLength("idle"), 1);
  EXPECT_EQ(a.GetClipInfo("idle", "").ClipName, ImprovedAnimator::Error);
}

TEST(AnimEventComponent, LivesInTheWorldWithItsName) {
  ecs::World world;
  const ecs::Entity e = world.NewEntity();
  world.Get<AnimEventComponent>(e) = AnimEventComponent("Die");
  EXPECT_EQ(world.Get<AnimEventComponent>(e).name, "Die");
  world.Del<AnimEventComponent>(e);
  EXPECT_EQ(world.Get<AnimEventComponent>(e).name, "");  // reset to empty when removed
}

}  // namespace
}  // namespace game
