/*
 * Drives an animator through the example controller and checks its states, triggers, clip events,
 * layers and the sprite it shows. Parameters are set by name hash, then a step first tests the
 * transitions, then plays time in the resulting state, fires the events it crosses and puts the
 * frame on the renderer. Most tests call Advance directly; those about inactive or destroyed
 * objects go through AdvanceAnimators on the scene. The last test builds its own controller from
 * JSON text.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include "engine/anim/blank_sprites.h"
#include "engine/core/hash.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Parameters are addressed by the hash of their name; state names go through the same function.
const int kMoveSpeed = StringToHash("MoveSpeed");
const int kAttackSpeed = StringToHash("AttackSpeed");
const int kStunned = StringToHash("Stunned");
const int kAttack = StringToHash("Attack");
const int kDie = StringToHash("Die");

// Keeps the names in the order they arrive, so tests can check both order and repeats.
class EventLog : public BehaviourOf<EventLog>, public AnimationEventListener {
 public:
  std::vector<std::string> heard;
  void OnAnimationEvent(std::string_view name) override { heard.emplace_back(name); }
};

// One figure in a scene with the example controller. Steps of 1/8 s land exactly on the
// example's frame and clip boundaries.
class AnimatorTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.125f;

  AnimatorTest()
      : hero(scene.CreateObject("Hero")),
        renderer(hero.AddBehaviour<SpriteRenderer>()),
        animator(hero.AddBehaviour<Animator>(testing::LoadHero(sprites))),
        log(hero.AddBehaviour<EventLog>()) {}

  void Step(int times = 1) {
    for (int i = 0; i < times; ++i)
      animator.Advance(kStep);
  }
  [[nodiscard]] std::string_view State(int layer = 0) const {
    return animator.GetCurrentStateName(layer);
  }
  [[nodiscard]] std::string Shown() const { return renderer.sprite ? renderer.sprite->name : ""; }

  // The constructor's initialisers run in this order: the sprites and the scene must come before
  // the references made from them, and hero before its behaviours.
  testing::BlankSprites sprites;
  Scene scene;
  GameObject& hero;
  SpriteRenderer& renderer;
  Animator& animator;
  EventLog& log;
};

// At exactly 0.1 neither transition passes, so that value keeps whichever state is current: Idle
// the first time, Walk the second.
TEST_F(AnimatorTest, FloatConditionsCompareStrictly) {
  EXPECT_EQ(State(), "Idle");
  animator.SetFloat(kMoveSpeed, 0.1f);  // not greater than the threshold
  Step();
  EXPECT_EQ(State(), "Idle");
  animator.SetFloat(kMoveSpeed, 0.2f);
  Step();
  EXPECT_EQ(State(), "Walk");
  EXPECT_EQ(animator.GetCurrentStateShortNameHash(0), StringToHash("Walk"));
  animator.SetFloat(kMoveSpeed, 0.1f);  // not less either
  Step();
  EXPECT_EQ(State(), "Walk");
  animator.SetFloat(kMoveSpeed, 0);
  Step();
  EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionItFires) {
  animator.SetTrigger(kAttack);
  Step();
  EXPECT_EQ(State(), "Attack");
  EXPECT_FALSE(animator.IsTriggerSet(kAttack));
  // The step that fired the trigger already played 0.125 s, so three more bring the clip to its
  // 0.5 s. Transitions are tested before time is added, so leaving waits for the next step.
  Step(3);  // the clip's end
  EXPECT_EQ(State(), "Attack");
  Step();  // leaves by exit time and is not pulled back by a left-over trigger
  EXPECT_EQ(State(), "Idle");
  Step(8);
  EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, TriggerWaitsUntilUsedOrReset) {
  animator.SetTrigger(kAttack);
  animator.ResetTrigger(kAttack);
  Step();
  EXPECT_EQ(State(), "Idle");
  // Unknown names and names of the other kind are ignored.
  animator.SetTrigger(kMoveSpeed);
  // Attack is a trigger, so this write is dropped and reading it as a float below gives 0.
  animator.SetFloat(kAttack, 5);
  animator.SetFloat(StringToHash("Nope"), 5);
  EXPECT_FLOAT_EQ(animator.GetFloat(kAttack), 0);
  EXPECT_FLOAT_EQ(animator.GetFloat(StringToHash("Nope")), 0);
  EXPECT_FLOAT_EQ(animator.GetFloat(kAttackSpeed), 1);  // its default
  Step();
  EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, ExitTimeFollowsTheStateSpeed) {
  animator.SetFloat(kAttackSpeed, 2);  // the 0.5 s clip plays in 0.25 s
  animator.SetTrigger(kAttack);
  // Two steps at double speed play 2 * 2 * 0.125 = 0.5 s of the clip. It stands at its end, still
  // in Attack, and the third step leaves.
  Step(2);
  EXPECT_EQ(State(), "Attack");
  EXPECT_EQ(Shown(), "hero_attack_3");
  Step();
  EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, AnyStateTransitionRestartsItsOwnTarget) {
  animator.SetTrigger(kAttack);
  Step(3);
  EXPECT_FLOAT_EQ(animator.GetCurrentStateTime(0), 0.375f);
  animator.SetTrigger(kAttack);
  Step();
  EXPECT_EQ(State(), "Attack");
  // Without the restart the time would be 0.5; it went back to 0 and then took this step's 0.125.
  EXPECT_FLOAT_EQ(animator.GetCurrentStateTime(0), 0.125f);
}

TEST_F(AnimatorTest, ShowsTheCurrentFrameOnTheRenderer) {
  // Idle: two frames at 4 per second, looping.
  const char* expected[] = {"hero_idle_0", "hero_idle_1", "hero_idle_1", "hero_idle_0",
                            "hero_idle_0"};
  // Each frame lasts 0.25 s. The steps end at 0.125, 0.25, 0.375, 0.5 and 0.625 s: a time on a
  // boundary shows the later frame, and 0.5 wraps to the first.
  for (const char* name : expected) {
    Step();
    EXPECT_EQ(Shown(), name) << "at " << animator.GetCurrentStateTime(0);
  }
  animator.SetFloat(kMoveSpeed, 1);
  Step();
  // Walk is entered at time 0 and plays 0.125 s in the same step, so frame 1 is what shows.
  EXPECT_EQ(Shown(), "hero_walk_1");
}

TEST_F(AnimatorTest, LaterLayerDrawsOverTheBaseOnlyWhileItsStateHasAClip) {
  animator.SetFloat(kStunned, 1);
  Step();
  EXPECT_EQ(animator.layerCount(), 2);
  EXPECT_EQ(animator.GetCurrentStateShortNameHash(1), StringToHash("Stun"));
  EXPECT_EQ(Shown(), "fx_stars_0");
  animator.SetFloat(kStunned, 0);
  Step();
  EXPECT_EQ(State(1), "Clear");
  // The base layer went on playing while it was covered: after two steps it is at 0.25 s, its
  // second frame.
  EXPECT_EQ(Shown(), "hero_idle_1");
  EXPECT_EQ(animator.GetCurrentStateShortNameHash(2), 0);  // no such layer
}

TEST_F(AnimatorTest, LoopingClipFiresEachEventOncePerPass) {
  // "Breathe" at 0 and "LoopEnd" at 0.5, the clip's length: the end of one pass and the start of
  // the next fall in the same step.
  Step(8);
  // Eight steps make 1 s: "Breathe" at 0, then both events at 0.5 and both again at 1.0, five in
  // all.
  EXPECT_EQ(log.heard,
            (std::vector<std::string>{"Breathe", "LoopEnd", "Breathe", "LoopEnd", "Breathe"}));
}

TEST_F(AnimatorTest, LongStepFiresEveryPassItCrosses) {
  // Crosses 0, 0.5 and 1.0 and stops halfway through the third pass, so the list equals that of
  // the small steps.
  animator.Advance(1.25f);  // two and a half passes
  EXPECT_EQ(log.heard,
            (std::vector<std::string>{"Breathe", "LoopEnd", "Breathe", "LoopEnd", "Breathe"}));
}

TEST_F(AnimatorTest, EventAtTheEndOfAHeldClipFiresOnce) {
  Step();
  // The first step fired Idle's "Breathe"; dropping it leaves only what the Die state sends.
  log.heard.clear();
  animator.SetTrigger(kDie);
  // Steps that do not add up exactly still reach the end once.
  for (int i = 0; i < 120; ++i)
    animator.Advance(1.0f / 60.0f);
  EXPECT_EQ(log.heard, std::vector<std::string>{"Die"});
  EXPECT_EQ(State(), "Die");
  EXPECT_EQ(Shown(), "hero_die_1");  // holds its last frame
}

TEST_F(AnimatorTest, EventsReachOnlyEnabledListenersOfItsObject) {
  auto& disabled = hero.AddBehaviour<EventLog>();
  disabled.enabled = false;
  // This listener is enabled, but it sits on a child: events do not travel down the hierarchy.
  auto& child = hero.AddChild("Hand").AddBehaviour<EventLog>();
  Step();
  EXPECT_EQ(log.heard, std::vector<std::string>{"Breathe"});
  EXPECT_TRUE(disabled.heard.empty());
  EXPECT_TRUE(child.heard.empty());
}

// Whether the animator keeps its state while inactive, and the state expected once the object is
// active again.
struct SleepCase {
  const char* name;
  bool keep;
  const char* stateAfter;
};

class AnimatorSleep : public AnimatorTest, public ::testing::WithParamInterface<SleepCase> {};

TEST_P(AnimatorSleep, InactiveObjectRestartsUnlessItKeepsItsState) {
  animator.keepAnimatorControllerStateOnDisable = GetParam().keep;
  animator.SetFloat(kMoveSpeed, 1);
  AdvanceAnimators(scene, kStep);
  ASSERT_EQ(State(), "Walk");
  hero.SetActive(false);
  AdvanceAnimators(scene, kStep);
  EXPECT_FLOAT_EQ(animator.GetCurrentStateTime(0), kStep);  // asleep: not advanced
  hero.SetActive(true);
  // A step of 0 lets the animator wake without playing any time. When it restarts, MoveSpeed
  // returns to 0 as well, so nothing pulls it from Idle back to Walk.
  AdvanceAnimators(scene, 0);
  EXPECT_EQ(State(), GetParam().stateAfter);
  EXPECT_FLOAT_EQ(animator.GetFloat(kMoveSpeed), GetParam().keep ? 1.0f : 0.0f);
}

// The case's name becomes the end of the test's name, so it must be unique and hold only
// characters that GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Animator, AnimatorSleep,
                         ::testing::Values(SleepCase{"Keeps", true, "Walk"},
                                           SleepCase{"Restarts", false, "Idle"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AnimatorTest, AdvanceAnimatorsSkipsFiguresOfADestroyedObject) {
  auto& unit = scene.CreateObject("Unit");
  auto& other = unit.AddChild("Figure").AddBehaviour<Animator>(animator.controller());
  // Only the parent is destroyed. The animator on its child must stay at 0 while the hero's moves
  // on by a step.
  unit.Destroy();
  AdvanceAnimators(scene, kStep);
  EXPECT_FLOAT_EQ(other.GetCurrentStateTime(0), 0);
  EXPECT_FLOAT_EQ(animator.GetCurrentStateTime(0), kStep);
}

// A controller with more parameters than an animator keeps beside its state: each one, floats
// and triggers on either side of that count, holds its own value and drives its transitions.
TEST(AnimatorParameters, ManyParametersEachKeepTheirOwn) {
  constexpr int kCount = 12;
  // Makes 2, 5, 8 and 11 triggers. The rest are floats whose default is their own index, so a
  // value read from another parameter's place shows up.
  auto isTrigger = [](int i) { return i % 3 == 2; };
  auto hash = [](int i) { return StringToHash(std::string("p").append(std::to_string(i))); };
  std::string json = R"({"parameters": [)";
  for (int i = 0; i < kCount; ++i) {
    const std::string name = std::string("\"name\": \"p").append(std::to_string(i)).append("\"");
    // For i = 4 this adds , {"name": "p4", "type": "float", "default": 4}.
    json += (i ? ", {" : "{") + name +
            (isTrigger(i) ? ", \"type\": \"trigger\"}"
                          : ", \"type\": \"float\", \"default\": " + std::to_string(i) + "}");
  }
  // The transitions use p10 and p11, the last float and the last trigger. p10 starts at 10, so A
  // is not left until the test makes it negative.
  json +=
      R"(], "clips": [{"name": "still", "frames": ["still_0"], "fps": 1}], "layers": [{"name": "Base",
      "states": [{"name": "A"}, {"name": "B"}, {"name": "C"}], "transitions": [
        {"from": "A", "to": "B", "conditions": [{"parameter": "p10", "mode": "less", "threshold": 0}]},
        {"from": "B", "to": "C", "conditions": [{"parameter": "p11", "mode": "trigger"}]}]}]})";
  testing::BlankSprites sprites;
  Scene scene;
  auto& animator =
      scene.CreateObject("Figure").AddBehaviour<Animator>(std::make_shared<AnimatorController>(
          ParseAnimatorController(json, "many", sprites.Lookup())));
  for (int i = 0; i < kCount; ++i) {
    if (isTrigger(i)) continue;
    EXPECT_EQ(animator.GetFloat(hash(i)), static_cast<float>(i)) << i;
  }
  for (int i = 0; i < kCount; ++i) {
    if (isTrigger(i)) {
      animator.SetTrigger(hash(i));
    } else {
      // Gives each float a distinct negative value: p10 becomes -11, which meets the "less than 0"
      // condition from A to B.
      animator.SetFloat(hash(i), -1.0f - static_cast<float>(i));
    }
  }
  animator.ResetTrigger(hash(8));
  for (int i = 0; i < kCount; ++i) {
    if (isTrigger(i)) {
      EXPECT_EQ(animator.IsTriggerSet(hash(i)), i != 8) << i;
    } else {
      EXPECT_EQ(animator.GetFloat(hash(i)), -1.0f - static_cast<float>(i)) << i;
    }
  }
  // Both conditions hold by now, yet one step takes one transition: A to B here, B to C in the
  // next.
  animator.Advance(0.1f);
  EXPECT_EQ(animator.GetCurrentStateName(0), "B");
  animator.Advance(0.1f);
  EXPECT_EQ(animator.GetCurrentStateName(0), "C");
  EXPECT_FALSE(animator.IsTriggerSet(hash(11))) << "consumed by its transition";
  EXPECT_TRUE(animator.IsTriggerSet(hash(5)));
  // Rebind brings back the defaults: p10 goes from -11 to 10, and p5, set but never used, is
  // cleared.
  animator.Rebind();
  EXPECT_EQ(animator.GetFloat(hash(10)), 10.0f);
  EXPECT_FALSE(animator.IsTriggerSet(hash(5)));
}

}  // namespace
}  // namespace engine
