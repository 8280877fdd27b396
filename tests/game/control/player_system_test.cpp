#include "game/control/player_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controllers_fixture.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace game::testing {
namespace {

using engine::InputEvent;
using engine::Vec2;
using Kind = InputEvent::Kind;

InputEvent Down(int finger, Vec2 at) {
  return {Kind::kTouchDown, finger, at};
}
InputEvent Drag(int finger, Vec2 at) {
  return {Kind::kTouchMove, finger, at};
}
InputEvent Lift(int finger, Vec2 at) {
  return {Kind::kTouchUp, finger, at};
}
InputEvent MouseDown(Vec2 at) {
  return {Kind::kMouseDown, 0, at};
}
InputEvent MouseDrag(Vec2 at) {
  return {Kind::kMouseMove, 0, at};
}

constexpr Vec2 kP{270, 400};           // an empty spot of the screen
constexpr Vec2 kButton{50, 910};       // the middle of the test button
constexpr Vec2 kInsideBase{300, 430};  // within the base shown at kP

struct StickCase {
  const char* name = "";
  bool phone = true;
  bool stunned = false;
  /// The events of each frame; the hero's wish is read in the last one.
  std::vector<std::vector<InputEvent>> frames{};
  Vec2 stick{};  // the stick's direction in the last frame
  Vec2 wish{};   // the hero's move wish in the last frame
  bool shown = false;
  Vec2 base{}, knob{};  // where the pieces sit while shown
  Vec2 view{1, 0};      // the hero's view direction afterwards
};

void PrintTo(const StickCase& c, std::ostream* os) {
  *os << c.name;
}

const StickCase kStickCases[] = {
    {.name = "a touch that stays still shows the stick under the finger and the hero stands",
     .frames = {{Down(0, kP)}, {}},
     .shown = true,
     .base = kP,
     .knob = kP},
    {.name = "a drag of 300 px right walks right with the knob on the rim",
     .frames = {{Down(0, kP)}, {Drag(0, kP + Vec2{300, 0})}},
     .stick = {1, 0},
     .wish = {1, 0},
     .shown = true,
     .base = kP,
     .knob = kP + Vec2{100, 0}},
    {.name = "a drag of 5 px up walks up at full speed",
     .frames = {{Down(0, kP)}, {Drag(0, kP + Vec2{0, 5})}},
     .stick = {0, 1},
     .wish = {0, 1},
     .shown = true,
     .base = kP,
     .knob = kP + Vec2{0, 5},
     .view = {1, 1}},
    {.name = "a second finger takes the stick and lifting the first changes nothing",
     .frames = {{Down(0, kP)},
                {Drag(0, kP + Vec2{0, 50})},
                {Down(1, kInsideBase)},
                {Lift(0, kP + Vec2{0, 50}), Drag(1, kInsideBase + Vec2{-300, 0})}},
     .stick = {-1, 0},
     .wish = {-1, 0},
     .shown = true,
     .base = kInsideBase,
     .knob = kInsideBase + Vec2{-100, 0},
     .view = {-1, 1}},
    {.name = "released after walking left the hero stops and keeps facing left",
     .frames = {{Down(0, kP)}, {Drag(0, kP + Vec2{-300, 0})}, {Lift(0, kP + Vec2{-300, 0})}},
     .view = {-1, 0}},
    {.name = "after walking straight up he keeps the horizontal facing he had",
     .frames = {{Down(0, kP)},
                {Drag(0, kP + Vec2{-300, 0})},
                {Drag(0, kP + Vec2{0, 300})},
                {Lift(0, kP + Vec2{0, 300})}},
     .view = {-1, 1}},
    {.name = "a press that begins on a button and is dragged does not steer",
     .frames = {{Down(0, kButton)}, {Drag(0, kButton + Vec2{300, -300})}}},
    {.name = "a stunned hero takes no input while the stick still reads it",
     .stunned = true,
     .frames = {{Down(0, kP)}, {Drag(0, kP + Vec2{300, 0})}},
     .stick = {1, 0},
     .shown = true,
     .base = kP,
     .knob = kP + Vec2{100, 0}},
    {.name = "away from phones the held mouse plays finger 0",
     .phone = false,
     .frames = {{MouseDown(kP)}, {MouseDrag(kP + Vec2{0, -300})}},
     .stick = {0, -1},
     .wish = {0, -1},
     .shown = true,
     .base = kP,
     .knob = kP + Vec2{0, -100},
     .view = {1, -1}},
    {.name = "a mouse press that begins on a button does not steer",
     .phone = false,
     .frames = {{MouseDown(kButton)}, {MouseDrag(kButton + Vec2{300, -300})}}},
};

class StickTest : public ControllersFixture, public ::testing::WithParamInterface<StickCase> {
 protected:
  // A button on a screen canvas of its own, as the HUD's are made.
  void MakeButton() {
    engine::GameObject& canvas = scene.CreateObject("test canvas");
    canvas.AddBehaviour<engine::ui::Canvas>();
    canvas.AddBehaviour<engine::ui::RectTransform>();
    engine::GameObject& go = canvas.AddChild("test button");
    go.AddBehaviour<engine::ui::RectTransform>().Set({0, 0}, {0, 0}, {0, 0}, {0, 860}, {100, 100});
    auto& button = go.AddBehaviour<engine::ui::Button>();
    button.image = &go.AddBehaviour<engine::ui::Image>();
  }
  static std::function<void()> Feed(const std::vector<InputEvent>& events) {
    return [events] {
      for (const InputEvent& e : events)
        engine::Input::Feed(e);
    };
  }
};

TEST_P(StickTest, TheStickSteersTheHero) {
  const StickCase& c = GetParam();
  MakeButton();
  engine::Input::setPhone(c.phone);
  Unit& hero = Hero();
  hero.viewDir = {1, 0, 0};
  hero.body->setVelocity({0, 0});
  if (c.stunned) hero.stunTimer = 1;

  for (size_t f = 0; f + 1 < c.frames.size(); ++f)
    Step(Feed(c.frames[f]));
  const Vec2 wish = WishOf(hero, Feed(c.frames.back()));

  ExpectNear(player.moveDir, c.stick, "the stick's direction");
  ExpectNear(wish, c.wish, "the hero's wish");
  ExpectNear(Vec2(hero.viewDir), c.view, "the hero's view direction");
  EXPECT_EQ(Yaw(hero), c.view.x > 0 ? 0.0f : 180.0f);
  engine::GameObject* knob = player.joystick.knob.Get();
  engine::GameObject* base = player.joystick.shadow.Get();
  ASSERT_TRUE(knob && base);
  EXPECT_EQ(knob->activeSelf(), c.shown);
  EXPECT_EQ(base->activeSelf(), c.shown);
  if (!c.shown) return;
  ExpectNear(Vec2(base->transform.position()), c.base, "the base");
  ExpectNear(Vec2(knob->transform.position()), c.knob, "the knob");
  // Laid out as drawn, the pictures sit centred on those points.
  engine::ui::Layout(scene, {540, 960});
  const engine::Rect drawn = knob->GetBehaviour<engine::ui::RectTransform>()->worldRect();
  ExpectNear({drawn.x + drawn.w / 2, drawn.y + drawn.h / 2}, c.knob, "the drawn knob");
}

INSTANTIATE_TEST_SUITE_P(Cases, StickTest, ::testing::ValuesIn(kStickCases));

using PlayerSystemTest = ControllersFixture;

TEST_F(PlayerSystemTest, AnEnemyInReachIsAttackedWheneverTheWeaponIsReadyWithoutInput) {
  Unit& hero = Hero();
  ASSERT_FALSE(hero.handItem.IsNull());
  Unit& enemy = Mon("man", kArena + engine::Vec3{0.2f, 0, 0}, 1, false);
  Tough(enemy);
  Step();  // the unit system lists the enemy in reach; the hero acts on it from the next frame
  ASSERT_FALSE(hero.atkTargets.empty());

  const Item& weapon = ItemOf(hero.handItem);
  int uses = 0;
  for (int frame = 0; frame < 150; ++frame) {
    const bool ready = weapon.AtkSpdReady();
    const float before = weapon.atkSpdTimer;
    Step();
    const bool used = weapon.atkSpdTimer > before;
    EXPECT_EQ(used, ready) << "frame " << frame;
    uses += used ? 1 : 0;
  }
  EXPECT_GE(uses, 2);
}

// What he will hit next shows: a ring at the feet of his first target, and his reach round him
// while the stick is held, gone again when it is let go and when nothing is in reach.
TEST_F(PlayerSystemTest, TheNextTargetIsRingedAndTheReachShownWhileSteering) {
  engine::Input::setPhone(true);
  Unit& hero = Hero();
  engine::GameObject* ring = player.marks.targetRing.Get();
  engine::GameObject* reach = player.marks.reachRing.Get();
  ASSERT_TRUE(ring && reach) << "made from the game's sprites";
  Step();
  EXPECT_FALSE(ring->activeSelf()) << "nothing in reach";
  EXPECT_FALSE(reach->activeSelf()) << "no stick held";

  Unit& enemy = Mon("man", hero.go->transform.position() + engine::Vec3{0.3f, 0, 0}, 1, false);
  Tough(enemy);
  Step();  // the unit system lists the enemy
  Step();
  ASSERT_FALSE(hero.atkTargets.empty());
  EXPECT_TRUE(ring->activeSelf());
  EXPECT_EQ(ring->transform.position(), hero.atkTargets.front()->go->transform.position());

  Step([] { engine::Input::Feed(Down(0, kP)); });
  EXPECT_TRUE(reach->activeSelf());
  EXPECT_EQ(Vec2(reach->transform.position()), Vec2(hero.go->transform.position()));
  // As wide as the distance within which a foe of his size is struck.
  const float across = reach->GetBehaviour<engine::SpriteRenderer>()->bounds().extents.x * 2;
  EXPECT_NEAR(
      across,
      2 * (2 * hero.GetRadius() + static_cast<float>(hero.AtkDst()) + UnitSystem::kAttackSlack),
      1e-3f);
  Step([] { engine::Input::Feed(Lift(0, kP)); });
  Step();
  EXPECT_FALSE(reach->activeSelf());
}

}  // namespace
}  // namespace game::testing
