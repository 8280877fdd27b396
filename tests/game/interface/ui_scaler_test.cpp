/*
 * Checks how the interface canvas is fitted to a screen's shape. Each test hands UIScaler a
 * function that reports the screen, and UIScaler sets the aspect ratio and mode on the fitter and
 * the width-or-height match on the scaler. A screen narrower than the 1080 by 1920 layout gets
 * match 0, any other gets 1. The fit is made on creation and again when focus returns, so the
 * later tests change the reported screen in between.
 */
#include "game/interface/ui_scaler.h"

#include <gtest/gtest.h>

#include "interface_fixture.h"

namespace game {
namespace {

using Mode = engine::ui::AspectRatioFitter::Mode;

struct ScreenCase {
  const char* what;
  ScreenMetrics screen;
  float ratio;
  Mode mode;
  float match;
};

class UIScalerTest : public testing::SceneFixture,
                     public ::testing::WithParamInterface<ScreenCase> {
 protected:
  // The interface canvas as the scene builder makes it: scaler and fitter first, then UIScaler.
  UIScaler& Make(UIScaler::ScreenSource source) {
    // The scaler and the fitter must be on the object before UIScaler is added, because it finds
    // them and fits them during its creation.
    engine::GameObject& go = scene.CreateObject("Canvas");
    scaler = &go.AddBehaviour<engine::ui::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    fitter = &go.AddBehaviour<engine::ui::AspectRatioFitter>();
    return go.AddBehaviour<UIScaler>(std::move(source));
  }
  void Expect(float ratio, Mode mode, float match) const {
    // The ratio comes from a division and is compared with a tolerance; the match is exactly 0 or
    // 1.
    EXPECT_FLOAT_EQ(fitter->aspectRatio, ratio);
    EXPECT_EQ(fitter->aspectMode, mode);
    EXPECT_EQ(scaler->matchWidthOrHeight, match);
  }
  engine::ui::CanvasScaler* scaler = nullptr;
  engine::ui::AspectRatioFitter* fitter = nullptr;
};

TEST_P(UIScalerTest, FitsTheCanvasWhenCreated) {
  const ScreenCase c = GetParam();
  // The function refers to the local copy of the case, so it may be called only while this test's
  // body runs.
  UIScaler& ui = Make([&] { return c.screen; });
  EXPECT_EQ(ui._canvasScaler.Get(), scaler);
  EXPECT_EQ(ui._aspectRatioFitter.Get(), fitter);
  SCOPED_TRACE(c.what);
  Expect(c.ratio, c.mode, c.match);
}

// The expected ratios differ by where the notch is: at the top, half of the 100 lost pixels is
// taken off the safe height once more, while at the side the safe width is used as it is, 2300 /
// 1080 = 2.13.
INSTANTIATE_TEST_SUITE_P(Screens, UIScalerTest,
                         ::testing::Values(
                             // 1080 / (2300 - 100 / 2) = 0.48, narrower than the layout's 0.5625.
                             ScreenCase{"a phone with a notch",
                                        {{1080, 2400}, {0, 0, 1080, 2300}},
                                        0.48f,
                                        Mode::kWidthControlsHeight,
                                        0},
                             ScreenCase{"the same phone without one",
                                        {{1080, 2400}, {0, 0, 1080, 2400}},
                                        0.45f,
                                        Mode::kWidthControlsHeight,
                                        0},
                             ScreenCase{"a tablet, wider than the layout",
                                        {{1536, 2048}, {0, 0, 1536, 2048}},
                                        0.75f,
                                        Mode::kHeightControlsWidth,
                                        1},
                             ScreenCase{"a notch at the side",
                                        {{2400, 1080}, {100, 0, 2300, 1080}},
                                        2300.0f / 1080,
                                        Mode::kHeightControlsWidth,
                                        1}));

TEST_F(UIScalerTest, HeadlessTheScreenIsTheWindowsShape) {
  Make({});
  Expect(0.5625f, Mode::kHeightControlsWidth, 1);  // exactly the layout's shape: not narrower
}

TEST_F(UIScalerTest, ComingBackToTheFrontRefitsToTheScreenAsItIsThen) {
  ScreenMetrics screen{{1080, 2400}, {0, 0, 1080, 2300}};
  Make([&] { return screen; });
  screen = {{2400, 1080}, {0, 0, 2400, 1080}};  // turned while away
  // Losing focus must not measure: the screen has already turned, yet the old fit of 0.48 stays.
  scene.NotifyFocus(false);
  Expect(0.48f, Mode::kWidthControlsHeight, 0);
  scene.NotifyFocus(true);
  // 2400 / 1080 is about 2.22, well above 0.5625, so the mode and the match both switch over.
  Expect(2400.0f / 1080, Mode::kHeightControlsWidth, 1);
}

TEST_F(UIScalerTest, AScreenNotMeasuredYetChangesNothing) {
  ScreenMetrics screen{{1080, 2400}, {0, 0, 1080, 2400}};
  Make([&] { return screen; });
  // First the safe area alone is empty, then the whole screen. Neither gives a usable ratio, so
  // the 1080 / 2400 = 0.45 from creation must remain.
  screen.safeArea = {};
  scene.NotifyFocus(true);
  Expect(0.45f, Mode::kWidthControlsHeight, 0);
  screen = {{0, 0}, {}};
  scene.NotifyFocus(true);
  Expect(0.45f, Mode::kWidthControlsHeight, 0);
}

}  // namespace
}  // namespace game
