// The frame-time readout and the debug switches.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "game/interface/fps_display.h"
#include "game/interface/show_debug.h"
#include "interface_fixture.h"

namespace game {
namespace {

// A frame time in seconds and the text it must give.
struct ReadoutCase {
  float deltaTime;
  const char* text;
};

class FPSReadout : public ::testing::TestWithParam<ReadoutCase> {};

TEST_P(FPSReadout, ShowsMillisecondsToATenthAndWholeFrames) {
  // Readout works from the stored deltaTime alone, so the display needs neither a scene nor a
  // frame here.
  FPSDisplay fps;
  fps.deltaTime = GetParam().deltaTime;
  EXPECT_EQ(fps.Readout(), GetParam().text);
}

// The time is multiplied by 1000 and the rate is its inverse: 1/60 s is 16.67 ms, shown as 16.7,
// and 0.004 s gives 250 frames.
INSTANTIATE_TEST_SUITE_P(Formats, FPSReadout,
                         ::testing::Values(ReadoutCase{1.0f / 60, "16.7 ms (60 fps)"},
                                           ReadoutCase{1.0f / 30, "33.3 ms (30 fps)"},
                                           ReadoutCase{0.004f, "4.0 ms (250 fps)"},
                                           ReadoutCase{0.25f, "250.0 ms (4 fps)"}));

class FPSDisplayTest : public testing::SceneFixture {};

TEST_F(FPSDisplayTest, SmoothsTheRealFrameTimeEvenWhileGameTimeStands) {
  auto& fps = scene.CreateObject("fps").AddBehaviour<FPSDisplay>();
  EXPECT_EQ(fps.deltaTime, 0);
  Frame();
  // The average starts at 0 and moves a tenth of the gap each frame, so the first frame brings it
  // to about 1.67 ms.
  EXPECT_FLOAT_EQ(fps.deltaTime, engine::Time::kFixedStep * 0.1f) << "a tenth of the way";
  engine::Time::setTimeScale(0);
  // The gap shrinks to nine tenths each frame, so after 200 frames practically nothing of it is
  // left. With scaled time the average would have sunk to 0 instead.
  Frames(200);
  EXPECT_EQ(fps.Readout(), "16.7 ms (60 fps)");
  Frames(50);
  Frame(0.1f);  // one long frame moves the average by a tenth of the difference
  // From 16.7 ms towards 100 ms the gap is 83.3 ms, so the average rises by 8.3 ms to about 25 ms.
  EXPECT_NEAR(fps.deltaTime, 1.0f / 60 + (0.1f - 1.0f / 60) * 0.1f, 1e-4f);
}

TEST(FPSDisplayLayout, TwoPercentOfTheHeightHighWithItsTopFiftyPixelsAboveTheBottom) {
  // Two percent of 960 is 19.2, cut to 19; of 2400 it is exactly 48.
  EXPECT_EQ(FPSDisplay::FontSize({540, 960}), 19);
  EXPECT_EQ(FPSDisplay::FontSize({1080, 2400}), 48);
  const engine::Rect r = FPSDisplay::LabelRect({540, 960});
  EXPECT_EQ(r.x, 0);
  // 50 less the height of 19, so the label spans from 31 to 50.
  EXPECT_EQ(r.y, 31);
  EXPECT_EQ(r.w, 540);
  EXPECT_EQ(r.h, 19);
}

// The debug object with its readout, shop and level buttons, built inactive and then switched on
// as the scene builder does, so the switches are set when it wakes.
class ShowDebugTest : public testing::SceneFixture {
 protected:
  // Each call makes a new set of objects and points the members at it, so after a second call fps,
  // shop, plus and minus refer to the later set.
  ShowDebug& Make(bool debugUi, bool showFps, bool shopActive = true) {
    fps = &scene.CreateObject("fps").AddBehaviour<FPSDisplay>();
    shop = &scene.CreateObject("DonateShop");
    shop->SetActive(shopActive);
    plus = &scene.CreateObject("levelPlus");
    minus = &scene.CreateObject("levelMinus");
    engine::GameObject& go = scene.CreateObject("ShowDebug");
    go.SetActive(false);
    auto& debug = go.AddBehaviour<ShowDebug>();
    debug.enableDebugUI = debugUi;
    debug.showFps = showFps;
    debug.FpsDisplay = fps;
    debug.donate = shop;
    debug.levelPlus = plus;
    debug.levelMinus = minus;
    go.SetActive(true);
    return debug;
  }
  FPSDisplay* fps = nullptr;
  engine::GameObject *shop = nullptr, *plus = nullptr, *minus = nullptr;
};

TEST_F(ShowDebugTest, AReleaseBuildHidesTheDebugInterfaceAndTheReadout) {
  ShowDebug& debug = Make(false, false);
  EXPECT_EQ(ShowDebug::ins.Get(), &debug);
  EXPECT_FALSE(fps->enabled);
  EXPECT_FALSE(shop->activeSelf());
  EXPECT_FALSE(plus->activeSelf());
  EXPECT_FALSE(minus->activeSelf());
}

// The debug switch only ever hides the shop. One that was inactive beforehand is not turned on,
// while the readout and level buttons are shown.
TEST_F(ShowDebugTest, ADebugBuildShowsThemButAHiddenShopStaysHidden) {
  Make(true, true, false);
  EXPECT_TRUE(fps->enabled);
  EXPECT_FALSE(shop->activeSelf());
  EXPECT_TRUE(plus->activeSelf());
  EXPECT_TRUE(minus->activeSelf());
}

TEST_F(ShowDebugTest, TheLastOneCreatedIsTheInstance) {
  Make(false, true);
  ShowDebug& second = Make(true, false);
  EXPECT_EQ(ShowDebug::ins.Get(), &second);
  // This is the readout of the second object, which was built with showFps off.
  EXPECT_FALSE(fps->enabled);
}

}  // namespace
}  // namespace game
