/*
 * Checks how the two pieces of the on-screen stick, a knob over a base, are made, shown and
 * removed. MakeJoystickObjects runs on an overlay canvas, once with the game's sprites and once
 * with an empty library, and its good result is handed to the player system's stick and driven by
 * touches through the fixture's Step. The last test does without the fixture: it builds a bare
 * scene whose EcsStartup holds a PlayerSystem alone, and there the pieces come from SceneRefs when
 * it has them and from the player system otherwise.
 */
#include "game/control/joystick.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controllers_fixture.h"
#include "engine/core/content_error.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/frame/ecs_startup.h"
#include "game/interface/scene_refs.h"

namespace game::testing {
namespace {

using engine::Vec2;

// The behaviour is dereferenced unchecked, so the object must be alive and carry an Image.
engine::ui::Image& ImageOf(const engine::Ref<engine::GameObject>& go) {
  return *go->GetBehaviour<engine::ui::Image>();
}
Vec2 SizeOf(const engine::Ref<engine::GameObject>& go) {
  return go->GetBehaviour<engine::ui::RectTransform>()->sizeDelta;
}

engine::GameObject& Overlay(engine::Scene& scene) {
  engine::GameObject& canvas = scene.CreateObject("overlay");
  canvas.AddBehaviour<engine::ui::Canvas>();
  canvas.AddBehaviour<engine::ui::RectTransform>();
  return canvas;
}

using JoystickTest = ControllersFixture;

TEST_F(JoystickTest, OurArtMakesABaseTwiceTheRadiusUnderAKnobThatCatchNoPointers) {
  engine::GameObject& canvas = Overlay(scene);
  const JoystickObjects stick = MakeJoystickObjects(canvas, sprites);
  ASSERT_TRUE(stick.knob && stick.shadow);
  ASSERT_EQ(canvas.childCount(), 2);
  EXPECT_EQ(&canvas.child(0), stick.shadow.Get()) << "the base is drawn first, under the knob";
  EXPECT_EQ(&canvas.child(1), stick.knob.Get());
  EXPECT_EQ(SizeOf(stick.shadow), (Vec2{200, 200}));
  EXPECT_EQ(SizeOf(stick.knob), (Vec2{100, 100}));
  EXPECT_EQ(ImageOf(stick.shadow).sprite->name, "joystick_base");
  EXPECT_EQ(ImageOf(stick.knob).sprite->name, "joystick_knob");
  // A picture that caught pointers would put a press on the stick over the interface, and the
  // second finger below could not take the stick.
  EXPECT_FALSE(ImageOf(stick.shadow).raycastTarget);
  EXPECT_FALSE(ImageOf(stick.knob).raycastTarget);
  EXPECT_FALSE(stick.knob->activeSelf());
  EXPECT_FALSE(stick.shadow->activeSelf());

  // Wired as the scene wires them: a finger that comes down on the shown stick is not over the
  // interface, so it takes the stick over.
  player.joystick.Init(stick.knob, stick.shadow);
  engine::Input::setPhone(true);
  Step([] { engine::Input::FeedTouchDown(0, {270, 400}); });
  ASSERT_TRUE(stick.shadow->activeSelf());
  engine::ui::Layout(scene, {540, 960});
  // The base is 200 wide and centred on the touch at (270, 400), so its corner lies at 270 - 100 =
  // 170 and 400 - 100 = 300.
  const engine::Rect base = stick.shadow->GetBehaviour<engine::ui::RectTransform>()->worldRect();
  EXPECT_EQ(base.x, 170);
  EXPECT_EQ(base.y, 300);
  EXPECT_EQ(base.w, 200);
  Step([] { engine::Input::FeedTouchDown(1, {270, 400}); });
  EXPECT_FALSE(scene.FindObjectOfType<engine::ui::EventSystem>()->IsPointerOverGameObject(1));
  // Finger 0 has not been lifted; the finger that came down last holds the stick.
  EXPECT_EQ(player.joystick.fingerId, 1);
}

TEST_F(JoystickTest, AMissingSpriteIsAContentErrorNamingItAndBuildsNothing) {
  engine::GameObject& canvas = Overlay(scene);
  const engine::SpriteLibrary none;
  try {
    static_cast<void>(MakeJoystickObjects(canvas, none));
    FAIL() << "no error";
  } catch (const engine::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("joystick_base"), std::string::npos) << e.what();
  }
  // The error has to come before the first child is added, or a half-built stick would stay on the
  // canvas.
  EXPECT_EQ(canvas.childCount(), 0);
}

// A frame with the player system alone: it takes the scene's pieces when there are any and
// builds its own otherwise; either way they go with the world.
TEST(PlayerSystemPieces, TakenOrBuiltHiddenAndGoneWithTheWorld) {
  for (const bool scenePieces : {true, false}) {
    SCOPED_TRACE(scenePieces ? "the scene's pieces" : "pieces of its own");
    // Input state is static and this test has no fixture to clear it, so each round does it here.
    engine::Input::Reset();
    engine::Scene scene;
    engine::GameObject& root = scene.CreateObject("EcsStartup");
    auto& startup = root.AddBehaviour<EcsStartup>([](EcsStartup& s) {
      s.systems->Register<SceneRefs>(*s.gameObject().GetBehaviour<SceneRefs>());
      s.AddInject(std::make_unique<PlayerSystem>());
    });
    // The callback above looks SceneRefs up on this same object, so it must be added before the
    // update that starts the world.
    auto& refs = root.AddBehaviour<SceneRefs>();
    engine::Ref<engine::GameObject> knob, shadow;
    if (scenePieces) {
      engine::GameObject& canvas = Overlay(scene);
      knob = canvas.AddChild("k");
      shadow = canvas.AddChild("s");
      refs.knob = knob;
      refs.shadow = shadow;
    }
    scene.Update();  // the frame starts: init phases
    const Joystick& stick = startup.systems->Find<PlayerSystem>()->joystick;
    ASSERT_TRUE(stick.knob && stick.shadow);
    if (scenePieces) {
      EXPECT_EQ(stick.knob, knob);
      EXPECT_EQ(stick.shadow, shadow);
    } else {
      EXPECT_EQ(stick.knob->name, "knob.player");
      EXPECT_EQ(stick.shadow->name, "knobShadow.player");
      // The pieces it builds itself are half the size of those made from the art: 50 and 100
      // against 100 and 200.
      EXPECT_EQ(SizeOf(stick.knob), (Vec2{50, 50}));
      EXPECT_EQ(SizeOf(stick.shadow), (Vec2{100, 100}));
      const engine::ui::Image& image = ImageOf(stick.knob);
      EXPECT_EQ(image.sprite->name, "Joystick");
      EXPECT_EQ(image.sprite->width, 10);
      EXPECT_EQ(image.sprite->pixelsPerUnit, 100);
      EXPECT_EQ(image.color, (engine::Color{0.5f, 0.5f, 0.5f, 0.5f}));
      EXPECT_FALSE(image.raycastTarget);
      EXPECT_FALSE(ImageOf(stick.shadow).raycastTarget);
      const auto* canvas = stick.knob->parent()->GetBehaviour<engine::ui::Canvas>();
      ASSERT_NE(canvas, nullptr);
      EXPECT_EQ(canvas->renderMode, engine::ui::RenderMode::kScreenSpaceOverlay);
    }
    EXPECT_FALSE(stick.knob->activeSelf());
    EXPECT_FALSE(stick.shadow->activeSelf());
    // From here the two refs watch whichever pieces are in use, and they turn false once the
    // objects are destroyed.
    knob = stick.knob;
    shadow = stick.shadow;
    // The scene's pieces hang under the overlay canvas and not under this root, so destroying the
    // root does not take them along as children; the world's end has to remove them.
    root.Destroy();
    scene.FlushDestroyed();
    EXPECT_FALSE(knob) << "the knob went with the world";
    EXPECT_FALSE(shadow) << "the base went with the world";
  }
}

}  // namespace
}  // namespace game::testing
