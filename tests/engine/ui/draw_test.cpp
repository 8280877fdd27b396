/*
 * Draws small UI scenes into a real window, reads the pixels back and checks their colours, counts
 * and bounding boxes. The DrawTest fixture opens the window, a painter and a text renderer over
 * the scene that UiTest sets up. A test builds objects, calls Draw, which clears to black and runs
 * DrawUI, and then queries the Shot it returns. Changes to the scene show only in a later Shot,
 * since each one is a copy of the pixels. The window measures 540 x 960 like the overlay, so
 * overlay units and pixels are the same numbers in the expectations.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/painter.h"
#include "engine/render/texture.h"
#include "engine/render/window.h"
#include "engine/ui/draw.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace engine::ui {
namespace {

// The four bytes lie in the order SDL_PIXELFORMAT_RGBA32 gives them in memory on either byte
// order, so an array of these can be filled directly as raw pixels.
struct Rgba {
  Uint8 r, g, b, a;
};

// What the window shows, read back once; y counts up from the bottom like the canvas.
class Shot {
 public:
  explicit Shot(Window& w) : width_(w.logicalWidth()), height_(w.logicalHeight()) {
    pixels_.resize(static_cast<size_t>(width_ * height_));
    // A null rectangle asks for the whole target, and the pitch is four bytes a pixel with no
    // padding, which is how pixels_ is laid out.
    SDL_RenderReadPixels(static_cast<SDL_Renderer*>(w.nativeRenderer()), nullptr,
                         SDL_PIXELFORMAT_RGBA32, pixels_.data(), width_ * 4);
  }
  // SDL's first row is the top one, so the row is flipped: with a height of 960, yUp 0 reads row
  // 959. Coordinates are not checked and must lie inside the window.
  [[nodiscard]] Rgba At(int x, int yUp) const {
    return pixels_[static_cast<size_t>((height_ - 1 - yUp) * width_ + x)];
  }
  /// Bright pixels (any channel above half) inside `r`, and their bounding box.
  [[nodiscard]] int CountBright(Rect r, Rect* box = nullptr) const {
    // The minima start far above any pixel coordinate and the maxima below zero, so the first
    // bright pixel sets all four.
    int n = 0, x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    // The right and top edges are excluded, so neighbouring rectangles don't count a pixel twice.
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
        const Rgba c = At(x, y);
        // Alpha plays no part, and one strong channel is enough: pure blue counts as bright, the
        // black background doesn't.
        if (c.r < 128 && c.g < 128 && c.b < 128) continue;
        ++n;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    // With no bright pixel the caller's box stays as it was, so check the count before relying on
    // it. The maxima are inclusive, hence the + 1 in the sizes.
    if (box && n > 0)
      *box = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
              static_cast<float>(y1 - y0 + 1)};
    return n;
  }

 private:
  int width_, height_;
  std::vector<Rgba> pixels_;
};

TEST(FontTest, DejaVuSansIsFoundThroughFontconfig) {
  const auto path = FindFont("DejaVu Sans");
  EXPECT_EQ(path.filename(), "DejaVuSans.ttf");
}

// Fontconfig's matching normally offers the nearest font it has, so an unknown family has to be
// told apart from a real match and reported as a FontError.
TEST(FontTest, AMissingFontNamesWhatWasSearched) {
  try {
    static_cast<void>(FindFont("Packwarden Missing Sans"));
    // FAIL returns from the test rather than throwing, so the handler below doesn't swallow it.
    FAIL() << "another family must not stand in";
  } catch (const FontError& e) {
    EXPECT_NE(std::string(e.what()).find("\"Packwarden Missing Sans\""), std::string::npos)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("FcFontMatch"), std::string::npos) << e.what();
  }
  try {
    static_cast<void>(FindFont("DejaVu Sans Missing Cut"));
    FAIL();
  } catch (const FontError& e) {
    EXPECT_NE(std::string(e.what()).find("fonts-dejavu-core"), std::string::npos) << e.what();
  }
}

class DrawTest : public UiTest {
 protected:
  // The base comes first because it creates the overlay canvas; the painter and text renderer are
  // both built on the window and must follow it.
  void SetUp() override {
    UiTest::SetUp();
    window_ = Window::Open("ui test", 540, 960);
    painter_ = std::make_unique<Painter>(*window_);
    text_ = std::make_unique<TextRenderer>(*window_);
  }
  // The order matters: scene_ belongs to the base class and would otherwise be destroyed after
  // window_, leaving textures to outlive their renderer.
  void TearDown() override {
    scene_.Clear();  // sprites made on the window go before it
    text_.reset();
    painter_.reset();
    window_.reset();
    UiTest::TearDown();
  }
  Shot Draw() {
    // Opaque black makes undrawn pixels count as dark and wipes what the previous Draw left.
    window_->Clear({0, 0, 0, 1});
    DrawUI(scene_, camera_, *painter_, *text_);
    return Shot(*window_);
  }
  Text& Label(const std::string& content, Rect r, TextAnchor alignment, Color color) {
    GameObject& go = Box(scene_, *overlay_, "label", r);
    auto& t = go.AddBehaviour<Text>();
    t.text = content;
    t.fontSize = 40;
    t.alignment = alignment;
    t.color = color;
    return t;
  }

  std::unique_ptr<Window> window_;
  std::unique_ptr<Painter> painter_;
  std::unique_ptr<TextRenderer> text_;
};

TEST_F(DrawTest, ARendererWithoutItsFontFailsAtOnceNamingIt) {
  EXPECT_THROW(TextRenderer(*window_, "Packwarden Missing Sans"), FontError);
  try {
    TextRenderer broken(*window_, FontFile{"/nowhere/font.ttf"});
    FAIL();
  } catch (const FontError& e) {
    EXPECT_NE(std::string(e.what()).find("/nowhere/font.ttf"), std::string::npos) << e.what();
  }
}

TEST_F(DrawTest, LabelsDrawReadableGlyphsPlacedByTheirAlignment) {
  const Rect area{20, 700, 500, 200};
  Text& label = Label("HELLO", area, TextAnchor::kUpperLeft, {1, 0, 0, 1});
  Shot shot = Draw();
  Rect box;
  // The lit count is kept as a yardstick: after realignment the same word must light about as many
  // pixels, within a tenth.
  const int lit = shot.CountBright(area, &box);
  EXPECT_GT(lit, 300) << "glyphs of 40 pixels";
  EXPECT_EQ(shot.CountBright({0, 0, 540, 700}), 0) << "nothing below the label's rectangle";
  EXPECT_LT(box.x, 30);
  EXPECT_GT(box.y + box.h, 870) << "hangs from the top";
  EXPECT_LT(box.w, 200) << "five letters, not the whole width";
  const Rgba c = shot.At(static_cast<int>(box.x + box.w / 2), static_cast<int>(box.y + box.h / 2));
  EXPECT_LT(c.g, 64) << "drawn in its colour";

  label.alignment = TextAnchor::kLowerRight;
  shot = Draw();
  Rect moved;
  EXPECT_NEAR(shot.CountBright(area, &moved), lit, lit / 10);
  EXPECT_GT(moved.x + moved.w, 500);
  EXPECT_LT(moved.y, 720);

  // Two lines from a line break, one under the other.
  label.alignment = TextAnchor::kUpperLeft;
  label.text = "Hp: 80/120\nDmg: 12.5\n";
  shot = Draw();
  Rect lines;
  ASSERT_GT(shot.CountBright(area, &lines), 0);
  // The box covers bright pixels only, so the trailing line break adds nothing to this height; one
  // row of 40-pixel text could not reach 70.
  EXPECT_GT(lines.h, 70) << "two rows of 40-pixel text";
}

TEST_F(DrawTest, LabelPicturesAreKeptWhileDrawnAndDroppedAfterwards) {
  Text& label = Label("gold 10", {0, 0, 300, 60}, TextAnchor::kMiddleCenter, {1, 1, 1, 1});
  Draw();
  Draw();
  EXPECT_EQ(text_->cachedCount(), 1) << "the same text reuses its picture";
  // The count is checked after one draw with the new text, so the old picture has to go within
  // that same draw.
  label.text = "gold 11";
  Draw();
  EXPECT_EQ(text_->cachedCount(), 1) << "the old count went";
  // At 25 characters the text passes the 15 or 22 that common standard libraries hold inside the
  // string object, so its characters live in separate memory.
  label.text = "Tap Tame to make it yours";  // longer than a string keeps in itself
  Draw();
  Draw();
  EXPECT_EQ(text_->cachedCount(), 1) << "a long text is found again too";
  label.gameObject().SetActive(false);
  Draw();
  EXPECT_EQ(text_->cachedCount(), 0);
}

TEST_F(DrawTest, AScrollListClipsItsRowsAndBarsFillFromTheLeft) {
  GameObject& list = Box(scene_, *overlay_, "list", {100, 300, 200, 100});
  auto& scroll = list.AddBehaviour<ScrollRect>();
  GameObject& content = scene_.CreateObject("content", &list);
  scroll.content = &AddRect(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
  // The rows are all created at the same place and one is only 60 high, so filling the 100-high
  // list needs them stacked. Together they are 240 high, which leaves 140 to be clipped.
  for (int i = 0; i < 4; ++i) {
    GameObject& row = Box(scene_, content, "row", {0, 0, 200, 60});
    row.AddBehaviour<Image>().color = {0, 1, 0, 1};
  }
  GameObject& bar = Box(scene_, *overlay_, "hp", {100, 100, 200, 20});
  auto& fill = bar.AddBehaviour<Image>();
  fill.type = Image::Type::kFilled;
  fill.fillAmount = 0.25f;
  fill.color = {1, 0, 0, 1};

  Shot shot = Draw();
  EXPECT_EQ(shot.CountBright({100, 300, 200, 100}), 200 * 100) << "rows fill the list";
  // The difference of the two counts is the strip from y 200 to 299, just under the list. The bar,
  // at y 100 to 119, is in both counts and cancels out.
  EXPECT_EQ(shot.CountBright({0, 0, 540, 300}) - shot.CountBright({0, 0, 540, 200}), 0)
      << "rows below the list are not drawn";
  // A fill of 0.25 on 200 pixels lights x 100 to 149, so the probe at 120 is red and the one at
  // 160 is black.
  EXPECT_EQ(shot.CountBright({100, 100, 200, 20}), 50 * 20) << "a quarter of the bar";
  EXPECT_EQ(shot.At(120, 110).r, 255);
  EXPECT_EQ(shot.At(160, 110).r, 0);
}

TEST_F(DrawTest, SlicedImagesKeepTheirCornersAndWorldCanvasesFollowTheCamera) {
  // An 8 x 8 panel: a 2-pixel white frame round a blue middle.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
  const SDL_Rect middle{2, 2, 4, 4};
  SDL_FillRect(s, &middle, SDL_MapRGBA(s->format, 0, 0, 255, 255));
  auto* renderer = static_cast<SDL_Renderer*>(window_->nativeRenderer());
  auto panel = std::make_shared<Sprite>();
  panel->texture = Texture::Adopt(SDL_CreateTextureFromSurface(renderer, s), 8, 8);
  panel->width = panel->height = 8;
  // Creating the texture copied the pixels, so the surface can go already.
  SDL_FreeSurface(s);

  auto& img = Box(scene_, *overlay_, "window", {100, 700, 200, 100}).AddBehaviour<Image>();
  img.sprite = panel;
  img.type = Image::Type::kSliced;
  img.border = {2, 2, 2, 2};
  img.borderScale = 3;  // 6-pixel frame

  Camera& camera = scene_.CreateObject("camera").AddBehaviour<Camera>();
  camera.orthographicSize = 6;
  camera_ = &camera;
  GameObject& world = MakeCanvas("over the portal", RenderMode::kWorldSpace);
  world.transform.localScale = {0.01f, 0.01f, 1};
  world.GetBehaviour<RectTransform>()->sizeDelta = {100, 100};
  Box(scene_, world, "button", {0, 0, 100, 100}).AddBehaviour<Image>().color = {1, 1, 0, 1};

  Shot shot = Draw();
  // The frame covers x 100 to 105 on the left and y 794 to 799 at the top. White and blue both
  // have full blue, so red is what tells frame from middle.
  EXPECT_EQ(shot.At(103, 750).b, 255) << "left frame";
  EXPECT_EQ(shot.At(103, 750).r, 255);
  EXPECT_EQ(shot.At(108, 750).r, 0) << "the middle starts 6 pixels in";
  EXPECT_EQ(shot.At(108, 750).b, 255);
  EXPECT_EQ(shot.At(200, 797).r, 255) << "top frame";
  EXPECT_EQ(shot.At(200, 790).r, 0);

  // One world unit square about the origin: 80 x 80 pixels round the screen's centre.
  EXPECT_EQ(shot.CountBright({200, 410, 140, 140}), 80 * 80);
  // One unit is 80 pixels, so the button moves from x 230-309 to x 150-229: 260 falls dark and 180
  // lights up.
  camera.transform().localPosition = {1, 0, 0};
  shot = Draw();
  EXPECT_EQ(shot.At(260, 480).r, 0) << "the camera moved right, the button left";
  EXPECT_EQ(shot.At(180, 480).r, 255);
}

// A button's image is drawn in the tint of the button's state, wherever the image is and however
// many buttons the screen has; of two buttons on one image, the later one's tint shows.
TEST_F(DrawTest, ButtonsTintTheirImagesByTheirState) {
  // The pointers are kept while more objects are created, so this relies on the scene leaving
  // existing components where they are.
  std::vector<Button*> many;
  for (int i = 0; i < 150; ++i) {  // more buttons than a frame's room on the stack
    // Fifty buttons to a row, three rows: number 149 sits at x 490, y 20, and is probed at its
    // centre, 495, 25.
    Button& b = MakeButton(
        *overlay_, "b", {static_cast<float>(i % 50) * 10, static_cast<float>(i / 50) * 10, 10, 10});
    b.colors.normal = {0, 1, 0, 1};
    many.push_back(&b);
  }
  Button& first = *many.front();
  Button& last = *many.back();
  last.interactable = false;
  last.colors.disabled = {0, 0, 1, 1};
  // A button whose image lies on another object, and a second button on the same image.
  GameObject& pictureOnly = Box(scene_, *overlay_, "picture", {0, 500, 40, 40});
  auto& picture = pictureOnly.AddBehaviour<Image>();
  Button& away = MakeButton(*overlay_, "away", {100, 500, 40, 40});
  // The image MakeButton gave this button stays on its object but no longer belongs to a button,
  // so it should keep its own colour.
  away.image = &picture;
  away.colors.normal = {1, 0, 0, 1};
  Button& second = MakeButton(*overlay_, "second", {200, 500, 40, 40});
  second.image = &picture;
  second.colors.normal = {1, 1, 0, 1};

  Shot shot = Draw();
  const Rgba f = shot.At(5, 5), l = shot.At(495, 25), p = shot.At(20, 520);
  EXPECT_EQ(f.r, 0);
  EXPECT_EQ(f.g, 255) << "the first button's normal tint";
  EXPECT_EQ(l.g, 0);
  EXPECT_EQ(l.b, 255) << "the last of 150, disabled";
  EXPECT_EQ(p.r, 255);
  EXPECT_EQ(p.g, 255) << "the later of two buttons on one image";
  EXPECT_EQ(shot.At(120, 520).r, 255) << "the away button's own image, untinted";
  first.gameObject().SetActive(false);
  second.gameObject().SetActive(false);
  shot = Draw();
  EXPECT_EQ(shot.At(5, 5).g, 0) << "an inactive button draws nothing";
  // With the second button gone, the away button's red applies; green at 0 shows that the yellow
  // tint was dropped.
  EXPECT_EQ(shot.At(20, 520).g, 0) << "the one button left on the image tints it";
  EXPECT_EQ(shot.At(20, 520).r, 255);
}

// A graphic that only counts how often it is drawn.
class Counted : public BehaviourOf<Counted, Graphic> {
 public:
  void Draw(const DrawContext& /*context*/) const override { ++draws; }
  // Mutable because Draw is const.
  mutable int draws = 0;
};

TEST_F(DrawTest, WorldCanvasesOutOfViewArePassedOverAndShowAgainWhenBack) {
  Camera& camera = scene_.CreateObject("camera").AddBehaviour<Camera>();
  camera.orthographicSize = 6;  // 80 pixels a unit: the view is 6.75 x 12 units round the origin
  camera_ = &camera;
  // A bar over a unit: a canvas 1 x 0.5 units (100 canvas units a world unit) with a child that
  // sticks out of its rectangle by `reach` units to the right.
  struct Case {
    const char* what;
    Vec3 at;      // the canvas's pivot in the world
    float reach;  // how far its child reaches past its right edge
    bool drawn;
  };
  // The view spans x from -3.375 to 3.375 and a bar reaches half a unit each side of its pivot. At
  // -3.8 its right edge is at -3.3, just inside; at -4.2 it is at -3.7, outside. In the last case
  // the bar covers 4.5 to 5.5, and its turned child runs from 4.5 to 1.5, into the view.
  const Case cases[] = {
      {"in the middle of the view", {0, 0, 0}, 0, true},
      {"far to the right", {40, 0, 0}, 0, false},
      {"far below", {0, -30, 0}, 0, false},
      {"its edge just inside the left side", {-3.8f, 0, 0}, 0, true},
      {"wholly past the left side", {-4.2f, 0, 0}, 0, false},
      // Turned round, its right is the world's left.
      {"out of view, a child reaching into it", {5, 0, 0}, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& unit = scene_.CreateObject("unit");
    unit.transform.localPosition = c.at;
    // Turned round as figures are when they face left.
    unit.transform.localEulerAngles = {0, 180, 0};
    GameObject& world = scene_.CreateObject("bar", &unit);
    auto& canvas = world.AddBehaviour<Canvas>();
    canvas.renderMode = RenderMode::kWorldSpace;
    canvas.receivesPointers = false;
    world.AddBehaviour<RectTransform>().Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                            {100, 50});
    world.transform.localScale = {0.01f, 0.01f, 1};
    auto& own = Box(scene_, world, "fill", {0, 0, 100, 50}).AddBehaviour<Counted>();
    // With a reach of 0 the tip has no width, yet it must be drawn as often as the fill: a canvas
    // is passed over or drawn as a whole.
    auto& child = Box(scene_, world, "tip", {100, 0, c.reach * 100, 50}).AddBehaviour<Counted>();
    // Several frames show that the decision holds from frame to frame, not just on the first.
    for (int frame = 0; frame < 3; ++frame)
      Draw();
    EXPECT_EQ(own.draws, c.drawn ? 3 : 0);
    EXPECT_EQ(child.draws, own.draws);

    // Brought into the middle of the view, it draws again at once.
    unit.transform.localPosition = {0, 0, 0};
    Draw();
    // One more draw than before: 3 + 1 for a bar that was in view, 0 + 1 for one that was passed
    // over.
    EXPECT_EQ(own.draws, c.drawn ? 4 : 1);
    unit.Destroy();
    // Removes the destroyed unit before the next case builds its own; own and child must not be
    // used after this.
    scene_.FlushDestroyed();
  }
}

TEST_F(DrawTest, ACanvasOutOfViewIsLaidOutWhenItComesBack) {
  Camera& camera = scene_.CreateObject("camera").AddBehaviour<Camera>();
  camera_ = &camera;
  GameObject& world = MakeCanvas("popup", RenderMode::kWorldSpace);
  world.GetBehaviour<Canvas>()->receivesPointers = false;
  world.transform.localScale = {0.01f, 0.01f, 1};
  world.GetBehaviour<RectTransform>()->sizeDelta = {100, 100};
  GameObject& button = Box(scene_, world, "button", {0, 0, 100, 100});
  button.AddBehaviour<Image>().color = {1, 1, 0, 1};
  // The camera keeps its default size here, so 80 pixels to a unit holds only while that default
  // is 6.
  EXPECT_EQ(Draw().CountBright({0, 0, 540, 960}), 80 * 80);

  // Moved away, and changed while away: twice as wide.
  world.transform.localPosition = {50, 0, 0};
  EXPECT_EQ(Draw().CountBright({0, 0, 540, 960}), 0);
  button.GetBehaviour<RectTransform>()->sizeDelta = {200, 100};
  // A draw with the new size while still out of view, so a layout skipped here has to be made up
  // on return.
  Draw();
  world.transform.localPosition = {0, 0, 0};
  // The button grows rightwards from its bottom-left corner, past the canvas's edge: 160 x 80
  // pixels, still well inside the view.
  EXPECT_EQ(Draw().CountBright({0, 0, 540, 960}), 2 * 80 * 80) << "the change shows when back";
}

// A frame-time readout drawn by immediate-mode GUI.
class Readout : public BehaviourOf<Readout, GuiBehaviour> {
 public:
  void DrawGui(Gui& gui) override {
    const Vec2 screen = gui.screenSize();
    // The y counts upwards here too: the label covers y 920 to 939 of 960, inside the strip from
    // 900 to 939 that the test searches.
    gui.Label({0, screen.y - 40, screen.x, 20}, "16.7 ms (60 fps)", 20, {1, 1, 1, 1});
  }
};

TEST_F(DrawTest, ImmediateModeLabelsDrawEveryFrameWhileEnabled) {
  auto& readout = scene_.CreateObject("fps").AddBehaviour<Readout>();
  Shot shot = Draw();
  EXPECT_GT(shot.CountBright({0, 900, 300, 40}), 50);
  readout.enabled = false;
  shot = Draw();
  // Nothing else in the scene draws, so the whole screen must be dark once the readout is
  // disabled.
  EXPECT_EQ(shot.CountBright({0, 0, 540, 960}), 0);
}

}  // namespace
}  // namespace engine::ui
