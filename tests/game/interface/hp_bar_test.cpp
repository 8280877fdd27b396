/*
 * Checks the two health bars: HpBar, which scales a fill object, and UIHpBar, which drives a
 * slider and an optional label. The first is tested on bare objects with its fill assigned by
 * hand, while the second needs a scene, because it finds its parts itself when it wakes. They
 * treat 0 of 0 differently.
 */
#include "game/interface/hp_bar.h"

#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game/interface/ui_hp_bar.h"
#include "interface_fixture.h"

namespace game {
namespace {

struct RatioCase {
  float current, max, scale;
};

class HpBarRatio : public ::testing::TestWithParam<RatioCase> {};

TEST_P(HpBarRatio, ScalesTheFillAlongXOnly) {
  const RatioCase c = GetParam();
  // Set needs only the fill, so the bar lives outside any scene and is never started.
  engine::GameObject bar("HpBar");
  engine::GameObject& fill = bar.AddChild("Fill");
  auto& hp = bar.AddBehaviour<HpBar>();
  hp.value = fill;
  hp.Set(c.current, c.max);
  EXPECT_FLOAT_EQ(fill.transform.localScale.x, c.scale);
  EXPECT_EQ(fill.transform.localScale.y, 1);
  EXPECT_EQ(fill.transform.localScale.z, 1);
}

// 5 of 100 is 0.05, raised to the floor of 0.1. The last two cases divide by zero in floating
// point: 0 of 0 gives 0.01, even below that floor, and 10 of 0 is infinite and held at 1.
INSTANTIATE_TEST_SUITE_P(Clamps, HpBarRatio,
                         ::testing::Values(RatioCase{50, 100, 0.5f},   // in proportion
                                           RatioCase{5, 100, 0.1f},    // never below a tenth
                                           RatioCase{0, 100, 0.1f},    // not even at 0
                                           RatioCase{-20, 100, 0.1f},  // nor when overkilled
                                           RatioCase{150, 100, 1.0f},  // never beyond full
                                           RatioCase{0, 0, 0.01f},     // 0 of 0 is not a number
                                           RatioCase{10, 0, 1.0f}));   // a share beyond all

class UIHpBarTest : public testing::SceneFixture {
 protected:
  // A slider with a label below it, built inactive and switched on as the scene builder does.
  UIHpBar& Make(bool withLabel) {
    engine::GameObject& go = scene.CreateObject("hudPlayerHpBar");
    go.SetActive(false);
    // Slider and label are both in place before the object is switched on, so the bar can find
    // them on waking.
    slider = &go.AddBehaviour<engine::ui::Slider>();
    if (withLabel) label = &scene.CreateObject("count", &go).AddBehaviour<engine::ui::Text>();
    auto& bar = go.AddBehaviour<UIHpBar>();
    go.SetActive(true);
    return bar;
  }
  engine::ui::Slider* slider = nullptr;
  engine::ui::Text* label = nullptr;
};

TEST_F(UIHpBarTest, SetsTheSliderToTheShareAndTheLabelToTheCount) {
  UIHpBar& bar = Make(true);
  // Nobody assigned these two references: the bar took the slider from its own object and the
  // label from the child.
  EXPECT_EQ(bar._slider.Get(), slider);
  EXPECT_EQ(bar._countLabel.Get(), label);
  bar.Set(40, 120);
  EXPECT_FLOAT_EQ(slider->value(), 1.0f / 3.0f);
  EXPECT_EQ(label->text, "40 / 120");
  bar.Set(0, 0);
  EXPECT_EQ(slider->value(), 0) << "0 of 0 empties the bar";
  EXPECT_EQ(label->text, "0 / 0");
}

// The label is optional, so Set must cope with an empty reference and still move the slider to 30
// / 60.
TEST_F(UIHpBarTest, WithoutALabelOnlyTheSliderMoves) {
  UIHpBar& bar = Make(false);
  EXPECT_FALSE(bar._countLabel);
  bar.Set(30, 60);
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
}

}  // namespace
}  // namespace game
