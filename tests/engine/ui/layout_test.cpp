/*
 * Checks where UI rectangles end up on a 540 x 960 screen, with the origin at the bottom left and
 * y pointing up. The layout tests build objects under the fixture's overlay or a canvas of their
 * own, run Layout, then compare world rectangles with values worked out by hand. A rectangle is
 * only read after a Layout that follows the latest change to anchors, scale or position. The last
 * test needs no layout, since it looks only at the order in which RootCanvases lists its canvases.
 */
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "ui_fixture.h"

namespace engine::ui {
namespace {

// Compares side by side with a tolerance of 0.001, because scaling and anchoring are float
// arithmetic. EXPECT rather than ASSERT lets one failure report all four sides.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.w, want.w, 1e-3f) << what;
  EXPECT_NEAR(got.h, want.h, 1e-3f) << what;
}

using LayoutTest = UiTest;

TEST_F(LayoutTest, AnchorsPivotAndSizePlaceRectanglesOnTheScreen) {
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;
  };
  // The pivot point lies at the anchor point plus position, and the rectangle is hung on it by its
  // pivot. Where the anchors span the parent, size is added to that span. In the last row the
  // width is 540 - 100 = 440, the pivot sits at x = 270 + 30 = 300, and the left edge is 300 - 220
  // = 80.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {220, 455, 100, 50}},
      {"bottom left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, {10, 20, 30, 40}},
      {"top right corner, inset", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50}, {485, 905, 50, 50}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-20, -40},
       {10, 20, 520, 920}},
      {"bar across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 880, 540, 80}},
      {"pivot at its top left",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 1},
       {0, 0},
       {100, 100},
       {270, 380, 100, 100}},
      {"stretched and shifted", {0, 0}, {1, 0}, {0.5f, 0}, {30, 10}, {-100, 60}, {80, 10, 440, 60}},
  };
  for (const Case& c : cases) {
    // Objects of earlier rows stay under the overlay; each expected rectangle depends on the
    // parent alone, so siblings do no harm.
    GameObject& go = scene_.CreateObject(c.what, overlay_);
    auto& rt = AddRect(go, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
    Layout(scene_, kScreen);
    ExpectRect(rt.worldRect(), c.expected, c.what);
  }
}

TEST_F(LayoutTest, ChildrenResolveInTheirParentAndScaleAboutTheirPivot) {
  GameObject& panel = Box(scene_, *overlay_, "panel", {100, 200, 200, 100});
  GameObject& icon = scene_.CreateObject("icon", &panel);
  // The anchor is the panel's bottom right corner, (300, 200). The offset moves the pivot to (290,
  // 210), and the icon's own bottom right corner sits there, so its left edge is 290 - 40 = 250.
  auto& rt = AddRect(icon, {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {40, 40});
  Layout(scene_, kScreen);
  ExpectRect(rt.worldRect(), {250, 210, 40, 40}, "bottom right of the panel");

  icon.transform.localScale = {0.5f, 0.5f, 1};  // an icon fitted to its slot
  // The pivot stays at (290, 210) while the sides halve to 20, so the left edge moves to 270 and
  // the bottom stays at 210.
  Layout(scene_, kScreen);
  ExpectRect(rt.worldRect(), {270, 210, 20, 20}, "shrunk towards its pivot");
}

TEST_F(LayoutTest, CanvasScalerFactorFollowsTheMatchBetweenWidthAndHeight) {
  struct Case {
    Vec2 screen, reference;
    float match, factor;
  };
  // Match 0 takes the width ratio and match 1 the height ratio. For 1080 x 2400 these are 1 and
  // 1.25, and halfway gives the square root of 1.25, about 1.118; a plain average would give
  // 1.125.
  const Case cases[] = {
      {{540, 960}, {1080, 1920}, 0, 0.5f},
      {{540, 960}, {1080, 1920}, 1, 0.5f},
      {{1080, 2400}, {1080, 1920}, 0, 1},
      {{1080, 2400}, {1080, 1920}, 1, 1.25f},
      {{1080, 2400}, {1080, 1920}, 0.5f, 1.118034f},
      {{1080, 2400}, {1080, 1920}, 7, 1.25f},  // match is held to 0..1
      {{540, 960}, {0, 1920}, 0, 1},           // no reference: no scaling
  };
  for (const Case& c : cases) {
    // The scaler stands alone here, with no object or canvas, as ScaleFactor is given the screen
    // size directly.
    CanvasScaler s;
    s.referenceResolution = c.reference;
    s.matchWidthOrHeight = c.match;
    EXPECT_NEAR(s.ScaleFactor(c.screen), c.factor, 1e-5f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }

  // A layout made for a screen twice as large lands at half size, still in its corner.
  auto& scaler = overlay_->AddBehaviour<CanvasScaler>();
  scaler.referenceResolution = {1080, 1920};
  GameObject& go = scene_.CreateObject("corner", overlay_);
  // With a factor of 0.5 the inset of 20 units becomes 10 pixels, which puts the top right corner
  // at (530, 950). The size becomes 100 x 50, hence the bottom left at (430, 900).
  auto& rt = AddRect(go, {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100});
  Layout(scene_, kScreen);
  EXPECT_FLOAT_EQ(overlay_->GetBehaviour<Canvas>()->scaleFactor(), 0.5f);
  ExpectRect(rt.worldRect(), {430, 900, 100, 50}, "scaled by one half");
}

// Covers the way back from transform to anchors: a position set from outside must be turned into
// anchoredPosition, or the next layout would pull the object back to its old anchored place.
TEST_F(LayoutTest, AnObjectMovedThroughItsTransformKeepsThatPlace) {
  auto& scaler = overlay_->AddBehaviour<CanvasScaler>();
  scaler.referenceResolution = {1080, 1920};
  GameObject& knob = scene_.CreateObject("knob", overlay_);
  auto& rt = AddRect(knob, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50});
  // This first layout puts the knob at its anchored place, so the move below is a change from a
  // position already laid out.
  Layout(scene_, kScreen);

  knob.transform.setPosition({300, 400, 0});  // a screen point, as the stick places its knob
  Layout(scene_, kScreen);
  // At factor 0.5 the 50 unit knob is 25 pixels wide, so its left edge is 300 - 12.5 = 287.5.
  ExpectRect(rt.worldRect(), {287.5f, 387.5f, 25, 25}, "centred on the screen point");
  EXPECT_NEAR(rt.anchoredPosition.x, (300 - 270) * 2.0f, 1e-3f) << "in canvas units";

  // Untouched since, it stays anchored: a differently shaped screen keeps it off the centre
  // by the same canvas units.
  Layout(scene_, {1080, 1920});
  // On this screen the factor is 1: the knob is 50 pixels wide, so adding 25 gives its centre, and
  // its 60 units from the middle are now 60 pixels.
  EXPECT_NEAR(rt.worldRect().x + 25, 540 + 60, 1e-3f);
}

TEST_F(LayoutTest, AspectRatioFitterSetsTheOtherSideOrFitsTheParent) {
  using Mode = AspectRatioFitter::Mode;
  struct Case {
    Mode mode;
    float ratio;
    Vec2 size;  // sizeDelta before fitting, centred anchors
    Vec2 expected;
  };
  // The ratio is width over height. Fitting takes the largest size inside 540 x 960 and enveloping
  // the smallest that covers it: at ratio 1 that is 540 and 960. At ratio 0.25 the height is the
  // limit, giving 960 * 0.25 = 240 wide.
  const Case cases[] = {
      {Mode::kWidthControlsHeight, 2, {200, 10}, {200, 100}},
      {Mode::kHeightControlsWidth, 0.5f, {10, 300}, {150, 300}},
      {Mode::kFitInParent, 1, {10, 10}, {540, 540}},
      {Mode::kEnvelopeParent, 1, {10, 10}, {960, 960}},
      {Mode::kFitInParent, 0.25f, {10, 10}, {240, 960}},
      {Mode::kWidthControlsHeight, 0, {200, 10}, {200, 10}},  // no ratio: left alone
      {Mode::kNone, 2, {200, 10}, {200, 10}},
  };
  for (const Case& c : cases) {
    GameObject& go = scene_.CreateObject("fitted", overlay_);
    auto& rt = AddRect(go, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, c.size);
    auto& fit = go.AddBehaviour<AspectRatioFitter>();
    fit.aspectMode = c.mode;
    fit.aspectRatio = c.ratio;
    Layout(scene_, kScreen);
    EXPECT_NEAR(rt.size().x, c.expected.x, 1e-3f) << static_cast<int>(c.mode) << " " << c.ratio;
    EXPECT_NEAR(rt.size().y, c.expected.y, 1e-3f) << static_cast<int>(c.mode) << " " << c.ratio;
    // Only these two modes take their size from the parent, and the wider envelope must overhang
    // both sides equally: 960 on 540 leaves 210 on each.
    if (c.mode == Mode::kFitInParent || c.mode == Mode::kEnvelopeParent) {
      EXPECT_NEAR(rt.worldRect().x + rt.size().x / 2, 270, 1e-3f) << "centred in the parent";
    }
    // The object is destroyed and flushed before the next row, so each fitter is laid out without
    // those of earlier rows.
    go.Destroy();
    scene_.FlushDestroyed();
  }
}

TEST_F(LayoutTest, WorldSpaceCanvasesMeasureInWorldUnitsWhereTheirObjectIs) {
  GameObject& corpse = scene_.CreateObject("corpse");
  corpse.transform.localPosition = {10, 5, 0};
  GameObject& world = MakeCanvas("buttons", RenderMode::kWorldSpace);
  world.transform.SetParent(&corpse.transform, false);
  // One canvas unit becomes a hundredth of a world unit, so 100 x 40 covers 1 x 0.4. Centred on
  // the corpse at (10, 5), its bottom left is (9.5, 4.8).
  world.transform.localScale = {0.01f, 0.01f, 1};
  auto& canvasRect = *world.GetBehaviour<RectTransform>();
  canvasRect.sizeDelta = {100, 40};
  GameObject& tame = scene_.CreateObject("tame", &world);
  // Pinned to the left edge and stretched over the full height: a size of 0 in y adds nothing to
  // the canvas's 40, and 50 units of width are half of its 100.
  auto& rt = AddRect(tame, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {50, 0});
  Layout(scene_, kScreen);
  ExpectRect(canvasRect.worldRect(), {9.5f, 4.8f, 1, 0.4f}, "the canvas over the corpse");
  ExpectRect(rt.worldRect(), {9.5f, 4.8f, 0.5f, 0.4f}, "the left half of it");

  corpse.transform.localPosition = {0, 0, 0};  // follows its object without anything else
  Layout(scene_, kScreen);
  ExpectRect(rt.worldRect(), {-0.5f, -0.2f, 0.5f, 0.4f}, "moved with the corpse");
}

// World space comes before the overlays even with a higher sortingOrder, 5 against 0 and 2.
// Overlays then go by ascending order, with the fixture's HUD at 0. A canvas under another canvas
// and an inactive one are left out.
TEST_F(LayoutTest, RootCanvasesComeInDrawingOrder) {
  GameObject& world = MakeCanvas("world", RenderMode::kWorldSpace, 5);
  GameObject& top = MakeCanvas("top", RenderMode::kScreenSpaceOverlay, 2);
  GameObject& nested = MakeCanvas("nested", RenderMode::kScreenSpaceOverlay, 9);
  nested.transform.SetParent(&top.transform, false);
  GameObject& hidden = MakeCanvas("hidden", RenderMode::kScreenSpaceOverlay, 1);
  hidden.SetActive(false);
  std::vector<std::string> names;
  for (const Canvas* c : RootCanvases(scene_))
    names.push_back(c->gameObject().name);
  EXPECT_EQ(names, (std::vector<std::string>{"world", "HUD", "top"}));
  // The reference is otherwise unused; the cast keeps the compiler from warning about it.
  static_cast<void>(world);
}

}  // namespace
}  // namespace engine::ui
