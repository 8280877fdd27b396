#include "game/figure/blink_fx.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "game/figure/character_rig.h"

namespace game {
namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kNone{0, 0, 0, 0};

// A figure with a sprite of its own, one on a child and one on a hidden child.
class BlinkFXTest : public ::testing::Test {
 protected:
  BlinkFXTest() : figure(scene.CreateObject("Figure")) {
    engine::Time::Reset();
    renderers.push_back(&figure.AddBehaviour<engine::SpriteRenderer>());
    renderers.push_back(&figure.AddChild("Hand").AddBehaviour<engine::SpriteRenderer>());
    auto& helmet = figure.AddChild("Helmet");
    helmet.SetActive(false);
    renderers.push_back(&helmet.AddBehaviour<engine::SpriteRenderer>());
  }
  ~BlinkFXTest() override { engine::Time::Reset(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine::Time::BeginFrame(1.0f / 60.0f);
      scene.Update();
      scene.LateUpdate();
      scene.FlushDestroyed();
    }
  }
  // What the damage system does on every hit.
  void Hit() {
    if (auto* old = figure.GetBehaviour<BlinkFX>()) figure.DestroyBehaviour(*old);
    figure.AddBehaviour<BlinkFX>().Blink(kWhite, 0.1f, 1);
  }
  [[nodiscard]] float Limit(int i = 0) const {
    return renderers[i]->material.GetFloat("_BlinkLimit", -1);
  }

  engine::Scene scene;
  engine::GameObject& figure;
  std::vector<engine::SpriteRenderer*> renderers;
};

TEST_F(BlinkFXTest, FlashesEverySpriteThenResetsAndRemovesItself) {
  Hit();
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(Limit(i), 1) << "renderer " << i;
    EXPECT_EQ(renderers[i]->material.GetColor("_BlinkColor"), kWhite);
  }
  Frames(5);  // 0.083 s
  EXPECT_FLOAT_EQ(Limit(), 1);
  Frames(2);  // 0.117 s
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(Limit(i), 0) << "renderer " << i;
    EXPECT_EQ(renderers[i]->material.GetColor("_BlinkColor", kWhite), kNone);
  }
  EXPECT_EQ(figure.GetBehaviour<BlinkFX>(), nullptr);
}

TEST_F(BlinkFXTest, SecondHitReplacesTheRunningBlink) {
  Hit();
  Frames(3);  // 0.05 s
  Hit();
  Frames(1);
  EXPECT_EQ(figure.GetBehaviours<BlinkFX>().size(), 1u);
  Frames(3);  // 0.117 s after the first hit: the first would be over
  EXPECT_FLOAT_EQ(Limit(), 1);
  ASSERT_NE(figure.GetBehaviour<BlinkFX>(), nullptr);
  Frames(3);  // 0.117 s after the second
  EXPECT_FLOAT_EQ(Limit(), 0);
  EXPECT_EQ(figure.GetBehaviour<BlinkFX>(), nullptr);
}

TEST_F(BlinkFXTest, RendererDestroyedDuringTheBlinkIsSkipped) {
  Hit();
  figure.Find("Hand")->Destroy();
  Frames(10);
  EXPECT_FLOAT_EQ(Limit(0), 0);
  EXPECT_EQ(figure.GetBehaviour<BlinkFX>(), nullptr);
}

// The weapon in a rig's hand keeps its colours: the flash is on the body that was hit.
TEST_F(BlinkFXTest, LeavesWhatTheHandHoldsAlone) {
  auto& rig = figure.AddBehaviour<CharacterRig>();
  rig.hand = figure.Find("Hand");
  auto& sword = figure.Find("Hand")->AddChild("sword").AddBehaviour<engine::SpriteRenderer>();
  Hit();
  EXPECT_FLOAT_EQ(Limit(0), 1) << "the body";
  EXPECT_FLOAT_EQ(sword.material.GetFloat("_BlinkLimit", -1), -1) << "the sword";
  EXPECT_FLOAT_EQ(Limit(1), -1) << "the hand anchor's own sprite is held too";
  EXPECT_FLOAT_EQ(Limit(2), 1) << "armour flashes with the body";
}

}  // namespace
}  // namespace game
