#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/content_error.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/sprite_pass.h"
#include "engine/render/texture.h"
#include "engine/render/tilemap_pass.h"
#include "engine/render/window.h"
#include "engine/scene/scene.h"
#include "engine/tilemap/tilemap.h"
#include "support/temp_path.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// Four bytes in the memory order of SDL_PIXELFORMAT_RGBA32, so a pixel can be read straight into
// it. Fields must not be reordered or widened.
struct Rgba {
  Uint8 r, g, b, a;
  friend bool operator==(const Rgba&, const Rgba&) = default;
  // Used by gtest when a comparison fails. The casts to int matter because Uint8 would print as a
  // character.
  friend std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a);
  }
};

// A small sheet on disk: a red and a blue 16x16 square side by side in one PNG.
class RenderTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::TempPath(std::string("pw-render-") +
                                 testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    SDL_Rect left{0, 0, 16, 16}, right{16, 0, 16, 16};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    IMG_SavePNG(s, (dir_ / "squares.png").c_str());
    SDL_FreeSurface(s);
    Write("squares.json",
          R"({"image": "squares.png", "pixelsPerUnit": 16, "sprites": {
                "red": {"x": 0, "y": 0, "w": 16, "h": 16},
                "blue": {"x": 16, "y": 0, "w": 16, "h": 16, "pivot": [0.5, 0]}}})");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and can be loaded right after.
    std::ofstream(dir_ / name) << text;
  }
  Rgba PixelAt(Window& w, int x, int yUp) {
    // Starts as all zeros, alpha included, so a read that wrote nothing would match none of the
    // opaque colours the tests expect.
    Rgba c{};
    // Callers count y from the bottom like the world does, SDL from the top. In a window 960 high,
    // yUp 0 is row 959 and yUp 480 is row 479.
    const SDL_Rect at{x, w.logicalHeight() - 1 - yUp, 1, 1};
    SDL_RenderReadPixels(static_cast<SDL_Renderer*>(w.nativeRenderer()), &at,
                         SDL_PIXELFORMAT_RGBA32, &c, 4);
    return c;
  }
  fs::path dir_;
};

// A canvas-sized picture of noise, alpha included: calling it clears the canvas and copies the
// noise over all of it, so a draw compared after it blends over every kind of pixel.
class NoiseBackdrop {
 public:
  template <class Next>
  NoiseBackdrop(Window& window, Next& next)
      : window_(window), renderer_(static_cast<SDL_Renderer*>(window.nativeRenderer())) {
    std::vector<Uint8> noise(540 * 960 * 4);
    for (Uint8& b : noise)
      b = next();
    texture_.reset(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 540, 960));
    SDL_UpdateTexture(texture_.get(), nullptr, noise.data(), 540 * 4);
    SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
  }
  void operator()() const {
    window_.Clear({0, 0, 0, 1});
    SDL_RenderCopy(renderer_, texture_.get(), nullptr, nullptr);
  }

 private:
  struct Destroy {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  };
  Window& window_;
  SDL_Renderer* renderer_;
  std::unique_ptr<SDL_Texture, Destroy> texture_;
};

TEST_F(RenderTest, SheetsGiveNamedSpritesWithSizesAndPivots) {
  SpriteLibrary lib;
  lib.LoadSheet(dir_ / "squares.json", nullptr);  // headless: no texture, sizes only
  ASSERT_EQ(lib.size(), 2u);
  auto blue = lib.Get("blue");
  EXPECT_EQ(blue->x, 16);
  EXPECT_EQ(blue->texture, nullptr);
  EXPECT_EQ(blue->pivot, (Vec2{0.5f, 0}));
  // The square is 1 unit high and hangs from its bottom middle, so its centre lies half a unit
  // above the pivot.
  EXPECT_EQ(blue->bounds().center, (Vec3{0, 0.5f, 0})) << "pivot at the feet";
  // A missing name gives null from Find and an exception from Get, so callers choose whether
  // absence is an error.
  EXPECT_EQ(lib.Find("green"), nullptr);
  EXPECT_THROW(static_cast<void>(lib.Get("green")), ContentError);
  // Loading the same sheet again brings in "red" and "blue" a second time, which is refused rather
  // than replacing them.
  EXPECT_THROW(lib.LoadSheet(dir_ / "squares.json", nullptr), ContentError) << "names are unique";
}

TEST_F(RenderTest, AFramesPosesAreReadWithItsSprite) {
  Write("posed.json", R"({"image": "squares.png", "sprites": {
        "a": {"x": 0, "y": 0, "w": 16, "h": 16, "poses": {"hand": [5.5, -1, -45]}}}})");
  SpriteLibrary lib;
  lib.LoadSheet(dir_ / "posed.json", nullptr);
  const Sprite& a = *lib.Get("a");
  ASSERT_NE(a.Pose("hand"), nullptr);
  // A pose is written as [x, y, degrees]. The offset comes out with the numbers of the file, here
  // 5.5 and -1.
  EXPECT_EQ(a.Pose("hand")->offset, (Vec2{5.5f, -1}));
  EXPECT_EQ(a.Pose("hand")->degrees, -45);
  EXPECT_EQ(a.Pose("head"), nullptr);
}

// A broken picture passed headless and failed only in the window.
TEST_F(RenderTest, HeadlessSheetsAreDecodedAndCheckedAsInTheWindow) {
  // Each pair is a sheet and a piece of the expected message. The third rectangle ends at 20 + 16
  // = 36 in an image 32 wide. In the fourth, x is the largest 32-bit int, so a check that adds w
  // in int would overflow instead of finding it too large.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"image": "broken.png", "sprites": {}})", "broken.png] cannot load image"},
      {R"({"image": "absent.png", "sprites": {}})", "absent.png] cannot load image"},
      {R"({"image": "squares.png", "sprites": {"a": {"x": 20, "y": 0, "w": 16, "h": 16}}})",
       "sprites.a: rectangle lies outside the image"},
      {R"({"image": "squares.png", "sprites": {"a": {"x": 2147483647, "y": 0, "w": 2, "h": 1}}})",
       "sprites.a: rectangle lies outside the image"},
  };
  // Begins like a PNG but holds no image, so a check that the file exists or looks at its first
  // bytes would not be enough.
  Write("broken.png", "\x89PNG but not really");
  for (const auto& [text, says] : cases) {
    Write("sheet.json", text);
    SpriteLibrary lib;
    try {
      lib.LoadSheet(dir_ / "sheet.json", nullptr);
      // Reached when the load throws nothing. The sheet text is printed to tell which case it was.
      ADD_FAILURE() << text;
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
    }
  }
}

// The start of a PNG whose header asks for width x height pixels; nothing after it is valid.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
  std::string out = "\x89PNG\r\n\x1a\n";
  out += std::string("\0\0\0\x0dIHDR", 8);
  for (std::uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8)
      out += static_cast<char>((v >> shift) & 0xff);
  out += std::string("\x08\x06\0\0\0\0\0\0\0", 9);
  return out;
}

// A 688-byte file that another decoder took for its own format cost gigabytes: a picture is read
// as a PNG or not at all, its size is bounded before it is decoded, and it lies beside its sheet.
TEST_F(RenderTest, OnlyPngsOfBoundedSizeBesideTheSheetAreDecoded) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_SaveBMP(s, (dir_ / "bitmap.png").c_str());  // a picture SDL_image reads, but no PNG
  SDL_FreeSurface(s);
  Write("wide.png", PngHeader(kMaxImageSide + 1, 1));
  Write("tall.png", PngHeader(1, kMaxImageSide + 1));
  Write("many.png", PngHeader(5000, 5000));  // each side allowed, the pixels too many
  fs::create_directories(dir_ / "sheets");
  fs::copy_file(dir_ / "squares.png", dir_ / "sheets/own.png");
  const struct {
    std::string image, says;
  } cases[] = {
      {"bitmap.png", "bitmap.png] cannot load image: not a PNG file"},
      {"wide.png", "wide.png] cannot load image: 8193x1 pixels is more than a picture may have"},
      {"tall.png", "tall.png] cannot load image: 1x8193 pixels is more than"},
      {"many.png", "many.png] cannot load image: 5000x5000 pixels is more than"},
      {"../squares.png", "sheet.json] image: \"../squares.png\" leads out of the content folder"},
      {(dir_ / "squares.png").string(),
       "sheet.json] image: \"" + (dir_ / "squares.png").string() + "\" is an absolute path"},
  };
  for (const auto& c : cases) {
    const bool nested = c.image.starts_with("..");
    const fs::path sheet = nested ? dir_ / "sheets" / "sheet.json" : dir_ / "sheet.json";
    std::ofstream(sheet) << R"({"image": ")" << c.image << R"(", "sprites": {}})";
    SpriteLibrary lib;
    try {
      lib.LoadSheet(sheet, nullptr);
      ADD_FAILURE() << c.image << " was loaded";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  // A picture below its sheet's folder is its own.
  std::ofstream(dir_ / "below.json") << R"({"image": "sheets/../sheets/own.png", "sprites": {}})";
  SpriteLibrary lib;
  EXPECT_NO_THROW(lib.LoadSheet(dir_ / "below.json", nullptr));
}

TEST_F(RenderTest, BrokenSheetsNameTheFileAndTheKey) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{", "not valid JSON"},
      {"[1]", "json: expected a JSON object, found an array"},
      {R"({"sprites": {}})", "image"},
      {R"({"image": "squares.png"})", "sprites"},
      {R"({"image": "squares.png", "pixelsPerUnit": 0, "sprites": {}})", "pixelsPerUnit"},
      {R"({"image": "squares.png", "sprites": {"a": {"x": 0, "y": 0, "w": -1, "h": 1}}})",
       "sprites.a.w"},
      {R"({"image": "squares.png", "sprites": {"a": {"x": 0, "y": 0, "w": 1}}})", "sprites.a.h"},
      {R"({"image": "squares.png", "sprites": {"a": {"x": 0, "y": 0, "w": 1, "h": 1, "pivot": 3}}})",
       "sprites.a.pivot"},
      {R"({"image": "squares.png", "sprites": {"a": {"x": 0, "y": 0, "w": 1, "h": 1,
           "poses": {"hand": [1, 2]}}}})",
       "sprites.a.poses.hand"},
  };
  for (const auto& [text, key] : cases) {
    Write("bad.json", text);
    SpriteLibrary lib;
    try {
      lib.LoadSheet(dir_ / "bad.json", nullptr);
      ADD_FAILURE() << text;
    } catch (const ContentError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("bad.json"), std::string::npos) << what;
      EXPECT_NE(what.find(key), std::string::npos) << what;
    }
  }
}

TEST(Camera, ConvertsBetweenWorldAndScreen) {
  Scene scene;
  auto& cam = scene.CreateObject("camera").AddBehaviour<Camera>();
  cam.transform().localPosition = {10, 5, -10};
  cam.orthographicSize = 6;
  const Vec2 screen{540, 960};
  // The orthographic size is half the visible height: 960 / (2 * 6) = 80 pixels a unit.
  EXPECT_FLOAT_EQ(cam.PixelsPerUnit(screen), 80);
  EXPECT_EQ(cam.WorldToScreen({10, 5, 0}, screen), (Vec2{270, 480}));
  // One unit right and one down from the camera: 270 + 80 = 350 and 480 - 80 = 400. Screen y grows
  // upwards here.
  EXPECT_EQ(cam.WorldToScreen({11, 4, 0}, screen), (Vec2{350, 400}));
  const Vec3 back = cam.ScreenToWorld({350, 400}, screen);
  EXPECT_FLOAT_EQ(back.x, 11);
  EXPECT_FLOAT_EQ(back.y, 4);
  // Half the width in units: 540 / 2 / 80 = 3.375.
  EXPECT_NEAR(cam.ViewBounds(screen).extents.x, 3.375f, 1e-5f);
}

TEST(Camera, FollowKeepsTheCameraOnItsTargetUntilDisabled) {
  Scene scene;
  auto& camObj = scene.CreateObject("camera");
  camObj.transform.localPosition = {0, 0, -10};
  auto& cam = camObj.AddBehaviour<Camera>();
  auto& follow = camObj.AddBehaviour<FollowCamera>();
  auto& hero = scene.CreateObject("hero");
  follow.Follow = hero;
  follow.orthographicSize = 35;
  hero.transform.localPosition = {3, 4, 0};
  scene.Update();
  scene.LateUpdate();
  // x and y come from the target but z stays at -10, the camera's own. The orthographic size is
  // passed on to the Camera as well.
  EXPECT_EQ(camObj.transform.position(), (Vec3{3, 4, -10}));
  EXPECT_FLOAT_EQ(cam.orthographicSize, 35);
  // Switched off before the hero moves, so the next LateUpdate must leave the camera at {3, 4}.
  follow.enabled = false;
  hero.transform.localPosition = {9, 9, 0};
  scene.LateUpdate();
  EXPECT_EQ(camObj.transform.position(), (Vec3{3, 4, -10}));
}

TEST_F(RenderTest, SpritesDrawAtTheirPlaceInOrderAndFlashWhenAsked) {
  auto window = Window::Open("render test", 540, 960);
  SpriteLibrary lib;
  lib.LoadSheet(dir_ / "squares.json", window.get());
  Scene scene;
  auto& cam = scene.CreateObject("camera").AddBehaviour<Camera>();  // 80 px a unit, at (0,0)
  auto& red = scene.CreateObject("red").AddBehaviour<SpriteRenderer>();
  red.sprite = lib.Get("red");
  auto& blue = scene.CreateObject("blue").AddBehaviour<SpriteRenderer>();
  blue.sprite = lib.Get("blue");
  // Puts blue's feet at pixel (290, 460), so it covers x 250 to 330 and y 460 to 540. Red covers
  // 230 to 310 and 440 to 520, and the two overlap around the probed point (280, 470).
  blue.transform().localPosition = {0.25f, -0.25f, 0};  // lower: drawn in front of red
  Painter painter(*window);

  window->Clear({0, 0, 0, 1});
  DrawSprites(scene, cam, painter);
  EXPECT_EQ(PixelAt(*window, 270 - 30, 480 + 30), (Rgba{255, 0, 0, 255})) << "red's corner";
  EXPECT_EQ(PixelAt(*window, 270 + 10, 480 - 10), (Rgba{0, 0, 255, 255})) << "blue on top";
  EXPECT_EQ(PixelAt(*window, 270 + 60, 480 + 60), (Rgba{0, 0, 0, 255})) << "nothing there";

  red.sortingOrder = 1;  // a higher order wins over y
  red.material.SetColor("_BlinkColor", Color::White());
  // Limit 1 turns the sprite fully into the blink colour, and limit 0 below brings back its own
  // colours without clearing the blink colour.
  red.material.SetFloat("_BlinkLimit", 1);
  window->Clear({0, 0, 0, 1});
  DrawSprites(scene, cam, painter);
  EXPECT_EQ(PixelAt(*window, 270 + 10, 480 - 10), (Rgba{255, 255, 255, 255}))
      << "red flashed white, now on top";
  red.material.SetFloat("_BlinkLimit", 0);
  red.color = {1, 1, 1, 1};
  window->Clear({0, 0, 0, 1});
  DrawSprites(scene, cam, painter);
  EXPECT_EQ(PixelAt(*window, 270 + 10, 480 - 10), (Rgba{255, 0, 0, 255})) << "limit 0: normal";

  red.gameObject().SetActive(false);
  // Doubled, blue is 160 pixels a side with its feet still at (290, 460), covering x 210 to 370
  // and y 460 to 620. A mirrored sprite must keep its pivot in place instead of growing from a
  // corner or vanishing.
  blue.transform().localScale = {-2, 2, 1};  // mirrored and doubled, pivot at the feet
  window->Clear({0, 0, 0, 1});
  DrawSprites(scene, cam, painter);
  EXPECT_EQ(PixelAt(*window, 270 + 20 - 70, 460 + 150), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(PixelAt(*window, 270 + 20, 460 - 10), (Rgba{0, 0, 0, 255})) << "nothing below the feet";

  // A figure turned round about y is mirrored the same way; a half turn about z is not a mirror.
  blue.transform().localScale = {2, 2, 1};
  // Has to land on the same pixels as the negative x scale did, because a half turn about y also
  // reverses x.
  blue.transform().localEulerAngles = {0, 180, 0};
  window->Clear({0, 0, 0, 1});
  DrawSprites(scene, cam, painter);
  EXPECT_EQ(PixelAt(*window, 270 + 20 - 70, 460 + 150), (Rgba{0, 0, 255, 255})) << "turned round";
}

// A sorting group draws as one by its own y: a figure standing in front covers all of the one
// behind, the behind one's high-order piece included; inside a group the orders rule.
TEST_F(RenderTest, AGroupSortsAsOneByItsOwnPlace) {
  auto window = Window::Open("render test", 540, 960);
  SpriteLibrary lib;
  lib.LoadSheet(dir_ / "squares.json", window.get());
  Scene scene;
  auto& cam = scene.CreateObject("camera").AddBehaviour<Camera>();
  GameObject& behind = scene.CreateObject("behind");
  behind.AddBehaviour<SortingGroup>();
  behind.transform.localPosition = {0, 0.25f, 0};
  auto& piece = behind.AddChild("piece").AddBehaviour<SpriteRenderer>();
  piece.sprite = lib.Get("red");
  piece.sortingOrder = 3;  // over its own figure, not over the one in front
  GameObject& front = scene.CreateObject("front");
  front.AddBehaviour<SortingGroup>();
  auto& body = front.AddChild("body").AddBehaviour<SpriteRenderer>();
  body.sprite = lib.Get("blue");
  body.transform().localPosition = {0, 0.5f, 0};  // a piece higher up does not move the group
  Painter painter(*window);
  window->Clear({0, 0, 0, 1});
  DrawSprites(scene, cam, painter);
  EXPECT_EQ(PixelAt(*window, 270, 480 + 60), (Rgba{0, 0, 255, 255})) << "the front group wins";

  // Bands: only the groups whose order lies in the band are drawn.
  window->Clear({0, 0, 0, 1});
  // The fourth argument is the lowest order drawn, so with both groups at 0 the window stays
  // black.
  DrawSprites(scene, cam, painter, 1);
  EXPECT_EQ(PixelAt(*window, 270, 480 + 60), (Rgba{0, 0, 0, 255})) << "both groups are order 0";
  front.GetBehaviour<SortingGroup>()->sortingOrder = 1;
  // By y alone the lower group would now be drawn in front, so the order has to decide.
  behind.transform.localPosition = {0, -0.25f, 0};  // now lower, but a band below the front one
  window->Clear({0, 0, 0, 1});
  // Orders up to 0 first, then from 1 upwards. There is no Clear between the calls, so the second
  // band is painted over the first.
  DrawSprites(scene, cam, painter, std::numeric_limits<int>::min(), 0);
  DrawSprites(scene, cam, painter, 1);
  EXPECT_EQ(PixelAt(*window, 270, 480 + 40), (Rgba{0, 0, 255, 255})) << "the higher band on top";
}

// A piece turned inside a figure turned round about y swings the mirrored way: a quarter turn
// counter-clockwise of a sprite pivoted at its feet lays it to the left, mirrored to the right.
TEST_F(RenderTest, ATurnedPieceOfAMirroredFigureTurnsTheMirroredWay) {
  auto window = Window::Open("render test", 540, 960);
  SpriteLibrary lib;
  lib.LoadSheet(dir_ / "squares.json", window.get());
  Scene scene;
  auto& cam = scene.CreateObject("camera").AddBehaviour<Camera>();  // 80 px a unit
  GameObject& figure = scene.CreateObject("figure");
  auto& piece = figure.AddChild("piece").AddBehaviour<SpriteRenderer>();
  piece.sprite = lib.Get("blue");  // 1 x 1 unit, pivot at its bottom middle
  // The sprite reaches up from its feet, so a quarter turn lays it over x 190 to 270 and y 440 to
  // 520.
  piece.transform().localEulerAngles = {0, 0, 90};
  Painter painter(*window);
  window->Clear({0, 0, 0, 1});
  DrawSprites(scene, cam, painter);
  EXPECT_EQ(PixelAt(*window, 270 - 60, 480), (Rgba{0, 0, 255, 255})) << "laid to the left";
  EXPECT_EQ(PixelAt(*window, 270 + 60, 480), (Rgba{0, 0, 0, 255}));
  // The piece keeps its own 90 degrees while the figure reverses x, so it must cover x 270 to 350.
  // Flipping the picture without reversing the turn would leave it on the left.
  figure.transform.localEulerAngles = {0, 180, 0};
  window->Clear({0, 0, 0, 1});
  DrawSprites(scene, cam, painter);
  EXPECT_EQ(PixelAt(*window, 270 + 60, 480), (Rgba{0, 0, 255, 255})) << "mirrored: to the right";
  EXPECT_EQ(PixelAt(*window, 270 - 60, 480), (Rgba{0, 0, 0, 255}));
}

// The frame's sprites are those a walk of the active scene would meet: not those going this
// frame, switched off or under an inactive parent; a renderer added later joins at once.
TEST_F(RenderTest, TheFrameGathersTheLiveActiveEnabledSprites) {
  auto window = Window::Open("render test", 540, 960);
  SpriteLibrary lib;
  lib.LoadSheet(dir_ / "squares.json", window.get());
  Scene scene;
  auto& cam = scene.CreateObject("camera").AddBehaviour<Camera>();
  const auto add = [&](GameObject& go) -> SpriteRenderer& {
    auto& r = go.AddBehaviour<SpriteRenderer>();
    r.sprite = lib.Get("red");
    return r;
  };
  add(scene.CreateObject("shown"));
  add(scene.CreateObject("going")).gameObject().Destroy();
  add(scene.CreateObject("off")).enabled = false;
  GameObject& parent = scene.CreateObject("inactive parent");
  add(parent.AddChild("child"));
  parent.SetActive(false);
  GameObject& holder = scene.CreateObject("holder");
  auto& dropped = add(holder);
  holder.DestroyBehaviour(dropped);
  SpritePass pass;
  pass.Collect(scene, cam, {540, 960});
  EXPECT_EQ(pass.size(), 1u) << "only the shown one";

  scene.FlushDestroyed();
  add(holder);
  parent.SetActive(true);
  pass.Collect(scene, cam, {540, 960});
  EXPECT_EQ(pass.size(), 3u) << "the shown one, the new one on the holder, the child";
}

// Two groups at the same place keep the order they were first met in, also when the first
// sprite of the earlier one is out of view and so never drawn: the later group still covers it.
TEST_F(RenderTest, GroupsAtOnePlaceKeepTheOrderOfTheirFirstSpritesInViewOrNot) {
  auto window = Window::Open("render test", 540, 960);
  SpriteLibrary lib;
  lib.LoadSheet(dir_ / "squares.json", window.get());
  Scene scene;
  auto& cam = scene.CreateObject("camera").AddBehaviour<Camera>();
  GameObject& first = scene.CreateObject("first");
  first.AddBehaviour<SortingGroup>();
  GameObject& second = scene.CreateObject("second");
  second.AddBehaviour<SortingGroup>();
  auto& away = first.AddChild("away").AddBehaviour<SpriteRenderer>();  // met first of all
  away.sprite = lib.Get("red");
  auto& cover = second.AddChild("cover").AddBehaviour<SpriteRenderer>();
  cover.sprite = lib.Get("blue");
  auto& under = first.AddChild("under").AddBehaviour<SpriteRenderer>();  // met last
  under.sprite = lib.Get("red");
  Painter painter(*window);
  for (const float x : {0.0f, 40.0f, -40.0f}) {
    away.transform().localPosition = {x, 0, 0};
    SpritePass pass;
    pass.Collect(scene, cam, {540, 960});
    window->Clear({0, 0, 0, 1});
    pass.Draw(painter);
    EXPECT_EQ(pass.size(), x == 0 ? 3u : 2u) << x;
    EXPECT_EQ(PixelAt(*window, 270, 480 + 10), (Rgba{0, 0, 255, 255}))
        << "the second group on top with the first's first sprite at " << x;
  }
}

// Sprites that cannot reach the screen are left out of the frame's list, and only those: a piece
// standing outside but turned into view, or reaching in with one edge, still draws there.
TEST_F(RenderTest, OnlySpritesThatCannotReachTheScreenAreLeftOut) {
  auto window = Window::Open("render test", 540, 960);
  SpriteLibrary lib;
  lib.LoadSheet(dir_ / "squares.json", window.get());
  Scene scene;
  auto& cam = scene.CreateObject("camera").AddBehaviour<Camera>();  // 80 px a unit: 3.375 x 6
  struct Case {
    const char* name;
    Vec3 at;
    float turn;  // about z, degrees
    bool kept;
  };
  const Case cases[] = {
      {"in the middle", {0, 0, 0}, 0, true},
      {"left edge inside the right side", {3.8f, 0, 0}, 0, true},
      {"top edge inside the bottom", {0, -6.5f, 0}, 0, true},
      {"outside, turned into view", {4.25f, 0, 0}, 90, true},
      {"far to the right", {10, 0, 0}, 0, false},
      {"far above", {0, 9, 0}, 0, false},
      {"far below, turned", {0, -9, 0}, 45, false},
  };
  for (const Case& c : cases) {
    GameObject& go = scene.CreateObject(c.name);
    auto& r = go.AddBehaviour<SpriteRenderer>();
    r.sprite = lib.Get("blue");  // 1 x 1 unit, pivot at its bottom middle
    go.transform.localPosition = c.at;
    go.transform.localEulerAngles = {0, 0, c.turn};
    SpritePass pass;
    pass.Collect(scene, cam, {540, 960});
    EXPECT_EQ(pass.size(), c.kept ? 1u : 0u) << c.name;
    go.Destroy();
    scene.FlushDestroyed();
  }

  // The turned one, a quarter turn counter-clockwise about its feet 0.875 units beyond the right
  // edge, lays its last eighth of a unit into the screen.
  auto& turned = scene.CreateObject("turned").AddBehaviour<SpriteRenderer>();
  turned.sprite = lib.Get("blue");
  turned.transform().localPosition = {4.25f, 0, 0};
  turned.transform().localEulerAngles = {0, 0, 90};
  Painter painter(*window);
  window->Clear({0, 0, 0, 1});
  DrawSprites(scene, cam, painter);
  EXPECT_EQ(PixelAt(*window, 535, 480), (Rgba{0, 0, 255, 255})) << "its side at the edge";
}

// One 16x16 tile whose quarters are red, green (top) and blue, white (bottom), drawn with every
// kind of flip a tile map can ask for.
TEST_F(RenderTest, TilesDrawInTheirCellsWithTheirFlips) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
  // Surface rows count from the top, so y = 0 is the upper half of the tile.
  const SDL_Rect tl{0, 0, 8, 8}, tr{8, 0, 8, 8}, bl{0, 8, 8, 8}, br{8, 8, 8, 8};
  SDL_FillRect(s, &tl, SDL_MapRGBA(s->format, 255, 0, 0, 255));
  SDL_FillRect(s, &tr, SDL_MapRGBA(s->format, 0, 255, 0, 255));
  SDL_FillRect(s, &bl, SDL_MapRGBA(s->format, 0, 0, 255, 255));
  SDL_FillRect(s, &br, SDL_MapRGBA(s->format, 255, 255, 255, 255));
  IMG_SavePNG(s, (dir_ / "quarters.png").c_str());
  SDL_FreeSurface(s);

  auto window = Window::Open("tile test", 540, 960);
  TextureCache textures(*window);
  Scene scene;
  auto& camObj = scene.CreateObject("camera");
  // The cell reaches from 0 to 1, so with its middle at the screen centre it covers pixels 230 to
  // 310 across and 440 to 520 up.
  camObj.transform.localPosition = {0.5f, 0.5f, -10};  // cell (0,0) centred, 80 px a unit
  auto& cam = camObj.AddBehaviour<Camera>();
  auto& map = scene.CreateObject("grid").AddChild("land").AddBehaviour<Tilemap>();
  auto tile = std::make_shared<Tile>();
  tile->sprite = {(dir_ / "quarters.png").string(), 0, 0, 16, 16};
  Painter painter(*window);

  const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
      white{255, 255, 255, 255};
  struct Case {
    TileFlip flip;
    Rgba topLeft, topRight, bottomLeft, bottomRight;
  };
  // Flags are horizontal, vertical, diagonal. Diagonal swaps the top right and bottom left
  // quarters and is applied first. In the last case red, blue / green, white is then mirrored to
  // blue, red / white, green; the other order would give green, white / red, blue.
  const std::vector<Case> cases = {
      {{false, false, false}, red, green, blue, white},
      {{true, false, false}, green, red, white, blue},
      {{false, true, false}, blue, white, red, green},
      {{false, false, true}, red, blue, green, white},
      {{true, false, true}, blue, red, white, green},  // a quarter turn clockwise
  };
  for (const Case& c : cases) {
    // Replaces the tile in the same cell, so each drawing must pick up the new flip rather than
    // reuse the previous one.
    map.SetTile({0, 0, 0}, tile, c.flip);
    window->Clear({0, 0, 0, 1});
    DrawTilemaps(scene, cam, painter, textures);
    const std::string name = std::to_string(c.flip.horizontal) + std::to_string(c.flip.vertical) +
                             std::to_string(c.flip.diagonal);
    EXPECT_EQ(PixelAt(*window, 240, 510), c.topLeft) << name;
    EXPECT_EQ(PixelAt(*window, 300, 510), c.topRight) << name;
    EXPECT_EQ(PixelAt(*window, 240, 450), c.bottomLeft) << name;
    EXPECT_EQ(PixelAt(*window, 300, 450), c.bottomRight) << name;
    // The cell ends at x = 310, so a tile drawn too wide would show 10 pixels beyond it.
    EXPECT_EQ(PixelAt(*window, 320, 450), (Rgba{0, 0, 0, 255})) << "outside the cell";
  }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The whole canvas as it was last drawn.
std::vector<Uint8> Canvas(Window& w) {
  std::vector<Uint8> pixels(static_cast<size_t>(w.logicalWidth() * w.logicalHeight() * 4));
  SDL_RenderReadPixels(static_cast<SDL_Renderer*>(w.nativeRenderer()), nullptr,
                       SDL_PIXELFORMAT_RGBA32, pixels.data(), w.logicalWidth() * 4);
  return pixels;
}

// Maps drawn from kept blocks give the pixels of drawing them tile by tile: every flip, tiles
// with soft edges and holes, a second map over the first, a tint, views that cut tiles at the
// screen's edges and scales at which a tile is not a whole number of pixels; and a tile set after
// a draw shows at the next.
TEST_F(RenderTest, KeptBlocksOfAMapDrawAsItsTilesOneByOne) {
  // A sheet of noisy tiles: solid ones, one with holes, one with soft (half-clear) pixels.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 16, 32, SDL_PIXELFORMAT_RGBA32);
  auto* px = static_cast<Uint8*>(s->pixels);
  unsigned seed = 7;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, static_cast<Uint8>(seed >> 16); };
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) {
      Uint8* p = px + y * s->pitch + x * 4;
      p[0] = next(), p[1] = next(), p[2] = next();
      const int tile = x / 16;
      p[3] = tile == 2 && (x + y) % 3 == 0 ? 0 : tile == 3 && x % 2 == 0 ? 128 : 255;
    }
  IMG_SavePNG(s, (dir_ / "noise.png").c_str());
  SDL_FreeSurface(s);
  auto window = Window::Open("block test", 540, 960);
  TextureCache textures(*window);
  Painter painter(*window);
  Scene scene;
  auto& camObj = scene.CreateObject("camera");
  auto& cam = camObj.AddBehaviour<Camera>();
  auto& grid = scene.CreateObject("grid");
  auto& land = grid.AddChild("land").AddBehaviour<Tilemap>();
  auto& over = grid.AddChild("over").AddBehaviour<Tilemap>();
  over.sortingOrder = 1;
  over.color = {0.9f, 0.6f, 1, 1};
  std::vector<TileRef> tiles;
  for (int i = 0; i < 4; ++i) {
    auto t = std::make_shared<Tile>();
    t->sprite = {(dir_ / "noise.png").string(), 16 * i, 0, 16, 16};
    tiles.push_back(t);
  }
  for (int y = -13; y < 17; ++y)
    for (int x = -11; x < 14; ++x) {
      const unsigned h = static_cast<unsigned>(x * 7 + y * 13 + 1000);
      land.SetTile({x, y, 0}, tiles[h % 2], {h % 3 == 0, h % 5 == 0, h % 7 == 0});
      if (h % 4 == 1) over.SetTile({x, y, 0}, tiles[2 + h % 8 / 4]);
    }

  TilemapPass pass;
  auto same = [&](const std::string& what) {
    window->Clear({0.2f, 0.3f, 0.1f, 0.5f});
    DrawTilemaps(scene, cam, painter, textures);
    const std::vector<Uint8> alone = Canvas(*window);
    window->Clear({0.2f, 0.3f, 0.1f, 0.5f});
    pass.Draw(scene, cam, painter, textures);
    EXPECT_TRUE(Canvas(*window) == alone) << what;
  };
  struct View {
    Vec2 at;
    float size;  // 6 gives 80 pixels a tile, 6.3 a fraction
  };
  for (const View& v : std::vector<View>{{{0, 0}, 6},
                                         {{0.37f, -0.61f}, 6},
                                         {{-3.519f, 2.25f}, 6},
                                         {{1.1f, 0.3f}, 6.3f},
                                         {{-0.0625f, 0.5f}, 3}}) {
    camObj.transform.localPosition = {v.at.x, v.at.y, -10};
    cam.orthographicSize = v.size;
    same("camera at " + std::to_string(v.at.x) + "," + std::to_string(v.at.y) + " size " +
         std::to_string(v.size));
  }
  EXPECT_GT(pass.blocksMade(), 0) << "blocks are used";
  EXPECT_GT(pass.solidBlocksMade(), 0) << "blocks of the solid land are copied";
  EXPECT_LT(pass.solidBlocksMade(), pass.blocksMade()) << "blocks with holes are blended";

  // Drawn again unchanged, nothing is made again; a tile changed, its block alone is remade.
  camObj.transform.localPosition = {0.37f, -0.61f, -10};
  cam.orthographicSize = 6;
  same("first view again");
  const long made = pass.blocksMade();
  same("unchanged");
  EXPECT_EQ(pass.blocksMade(), made);
  land.SetTile({1, 1, 0}, tiles[1 - (1 * 7 + 1 * 13 + 1000) % 2]);
  same("a tile set");
  EXPECT_EQ(pass.blocksMade(), made + 1);
  land.SetTile({2, 2, 0}, nullptr);
  same("a tile cleared");
  land.ClearAllTiles();
  same("the map cleared");
}

// Pictures of a sheet drawn scaled, mirrored or both give the pixels of SDL's own copy of the
// same part, on a background of every colour and alpha: tinted or not, see-through or not,
// at fractional places and sizes, hanging over every edge of the canvas, inside a clip and cut
// by one. The first draw makes the picture, the second uses it; upright parts with soft pixels,
// turned parts and clipped copies are drawn as they are.
TEST_F(RenderTest, KeptPartsDrawAsSdlsOwnScaledCopies) {
  unsigned seed = 11;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, static_cast<Uint8>(seed >> 16); };
  // A sheet of three 12x10 parts: solid, solid with holes, and one with soft pixels.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 36, 10, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 36; ++x) {
      Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
      p[0] = next(), p[1] = next(), p[2] = next();
      const int part = x / 12;
      p[3] = part == 1 && next() % 3 == 0 ? 0 : part == 2 && x % 3 == 0 ? 100 : 255;
    }
  IMG_SavePNG(s, (dir_ / "parts.png").c_str());
  SDL_FreeSurface(s);

  auto window = Window::Open("kept test", 540, 960);
  auto* r = static_cast<SDL_Renderer*>(window->nativeRenderer());
  auto sheet = Texture::Load(*window, dir_ / "parts.png");
  const NoiseBackdrop fresh(*window, next);
  auto ch = [](float v) { return static_cast<Uint8>(v * 255.0f + 0.5f); };

  struct Case {
    int part;
    Rect dest;  // y up, as the painter takes it
    Color tint;
    bool flip;
    bool sprite;  // through DrawSprite (turned as asked), else DrawTexture
    float angle;
    std::optional<Rect> clip;
  };
  const Color white{1, 1, 1, 1}, tinted{0.8f, 0.4f, 1, 1}, faded{1, 0.9f, 0.7f, 0.55f};
  const Rect inside{100, 100, 300, 400}, cut{150.5f, 210, 60, 70}, left{165, 150, 100, 100},
      odd{151, 201, 13, 17};
  const std::vector<Case> cases = {
      {0, {10.3f, 20.7f, 36.6f, 30.2f}, white, false, false, 0, {}},
      {1, {10.3f, 20.7f, 36.6f, 30.2f}, white, false, false, 0, {}},
      {1, {200.9f, 300.1f, 37.9f, 29.9f}, tinted, false, false, 0, {}},
      {1, {200.9f, 300.1f, 120.5f, 99.99f}, faded, false, false, 0, {}},
      {1, {-13.4f, 500.5f, 36, 30}, white, false, false, 0, {}},         // over the left edge
      {1, {520.6f, 940.2f, 48.2f, 40.1f}, tinted, false, false, 0, {}},  // over the top right
      {1, {300.2f, -9.6f, 24.4f, 20.6f}, faded, false, false, 0, {}},    // over the bottom
      {1, {-5.5f, -5.5f, 550.5f, 970.7f}, white, false, false, 0, {}},   // over every edge
      {1, {150.5f, 200.5f, 36.6f, 30.2f}, white, false, false, 0, inside},
      {1, {150.5f, 200.5f, 36.6f, 30.2f}, tinted, false, false, 0, cut},
      {1, {150.5f, 200.5f, 36.6f, 30.2f}, white, false, false, 0, left},
      {1, {150.5f, 200.5f, 57.7f, 41.3f}, white, false, false, 0, odd},
      {2, {40.1f, 60.2f, 36.6f, 30.2f}, white, false, false, 0, {}},
      {0, {10.3f, 20.7f, 12, 10}, white, false, false, 0, {}},  // not scaled: a plain copy
      {1, {60.3f, 80.7f, 36.6f, 30.2f}, white, false, true, 0, {}},
      {1, {60.3f, 80.7f, 36.6f, 30.2f}, white, true, true, 0, {}},
      {1, {60.3f, 80.7f, 12, 10}, tinted, true, true, 0, {}},  // mirrored at its own size
      {1, {-20.3f, 900.7f, 48.8f, 40.6f}, faded, true, true, 0, {}},
      {0, {530.1f, 450.7f, 36.6f, 30.2f}, tinted, true, true, 0, {}},
      {1, {150.5f, 200.5f, 36.6f, 30.2f}, white, true, true, 0, cut},
      {1, {150.5f, 200.5f, 36.6f, 30.2f}, faded, true, true, 0, inside},
      {2, {60.3f, 80.7f, 36.6f, 30.2f}, white, true, true, 0, {}},  // soft, mirrored
      {2, {60.3f, 80.7f, 36.6f, 30.2f}, faded, true, true, 0, {}},
      {2, {-20.3f, 900.7f, 48.8f, 40.6f}, tinted, true, true, 0, {}},
      {2, {60.3f, 80.7f, 36.6f, 30.2f}, tinted, false, true, 0, {}},  // soft, upright
      {1, {60.3f, 80.7f, 36.6f, 30.2f}, white, true, true, 30, {}},
  };
  Painter painter(*window);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const SDL_Rect src{c.part * 12, 0, 12, 10};
    const SDL_FRect dst{c.dest.x, 960 - c.dest.y - c.dest.h, c.dest.w, c.dest.h};
    const Vec2 pivot{c.dest.x + 3, c.dest.y + 4};
    const SDL_FPoint center{pivot.x - c.dest.x, (960 - pivot.y) - dst.y};
    fresh();
    if (c.clip) {
      const SDL_Rect cr{static_cast<int>(c.clip->x), static_cast<int>(960 - c.clip->y - c.clip->h),
                        static_cast<int>(c.clip->w), static_cast<int>(c.clip->h)};
      SDL_RenderSetClipRect(r, &cr);
    }
    auto* tex = static_cast<SDL_Texture*>(sheet->native());
    SDL_SetTextureColorMod(tex, ch(c.tint.r), ch(c.tint.g), ch(c.tint.b));
    SDL_SetTextureAlphaMod(tex, ch(c.tint.a));
    SDL_RenderCopyExF(r, tex, &src, &dst, -c.angle, &center,
                      c.flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    SDL_RenderSetClipRect(r, nullptr);
    const std::vector<Uint8> sdls = Canvas(*window);
    for (const char* pass : {"made", "kept"}) {
      fresh();
      painter.SetClip(c.clip);
      if (c.sprite) {
        Sprite sprite;
        sprite.texture = sheet;
        sprite.x = src.x, sprite.y = src.y, sprite.width = src.w, sprite.height = src.h;
        painter.DrawSprite(sprite, c.dest, c.tint, c.flip, c.angle, pivot);
      } else {
        painter.DrawTexture(*sheet, {static_cast<float>(src.x), 0, 12, 10}, c.dest, c.tint);
      }
      painter.SetClip(std::nullopt);
      EXPECT_TRUE(Canvas(*window) == sdls) << "case " << i << ", " << pass;
    }
  }
  // Pictures were made for the solid and holed parts, and for the soft one mirrored.
  EXPECT_GE(sheet->keptCount(), 12u);
  EXPECT_GT(sheet->keptPixels(), 0);
  std::size_t made = sheet->keptCount();
  painter.DrawTexture(*sheet, {0, 0, 12, 10}, {10.3f, 20.7f, 36.6f, 30.2f}, white);
  EXPECT_EQ(sheet->keptCount(), made) << "the same part at the same size again";
}

// Pieces drawn together from one kept picture give the pixels of SDL's copies of them one by
// one: the nine slices of a panel at fractional places and sizes, tinted or faded, over the
// canvas's edges and inside a clip. Pieces that overlap, soft ones and those cut by the clip are
// drawn one by one; a piece that moves or changes makes the picture anew.
TEST_F(RenderTest, PiecesKeptAsOnePictureDrawAsTheirCopiesOneByOne) {
  unsigned seed = 5;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, static_cast<Uint8>(seed >> 16); };
  // A 12x12 panel with holes in its corners, and a soft one beside it.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 24, 12, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 24; ++x) {
      Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
      p[0] = next(), p[1] = next(), p[2] = next();
      const bool corner = (x % 12 < 3 || x % 12 > 8) && (y < 3 || y > 8);
      p[3] = x >= 12 && y == 5 ? 90 : corner && next() % 2 ? 0 : 255;
    }
  IMG_SavePNG(s, (dir_ / "panel.png").c_str());
  SDL_FreeSurface(s);
  auto window = Window::Open("pieces test", 540, 960);
  auto* r = static_cast<SDL_Renderer*>(window->nativeRenderer());
  std::shared_ptr<const Texture> sheet = Texture::Load(*window, dir_ / "panel.png");
  const NoiseBackdrop fresh(*window, next);
  auto ch = [](float v) { return static_cast<Uint8>(v * 255.0f + 0.5f); };
  // The nine slices of the panel at `x` (0 or 12 in the sheet) over `d`, with 3-pixel borders
  // drawn `k` wide.
  auto slices = [](float x, const Rect& d, float k) {
    std::vector<Piece> pieces;
    const float sx[4] = {x, x + 3, x + 9, x + 12}, sy[4] = {12, 9, 3, 0};
    const float dx[4] = {d.x, d.x + k, d.x + d.w - k, d.x + d.w};
    const float dy[4] = {d.y, d.y + k, d.y + d.h - k, d.y + d.h};
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col)
        pieces.push_back({{sx[col], sy[row + 1], sx[col + 1] - sx[col], sy[row] - sy[row + 1]},
                          {dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]}});
    return pieces;
  };
  struct Case {
    std::vector<Piece> pieces;
    Color tint;
    std::optional<Rect> clip;
    bool asOne;
  };
  const Color white{1, 1, 1, 1}, tinted{0.3f, 0.9f, 0.6f, 1}, faded{1, 0.8f, 0.9f, 0.4f};
  std::vector<Case> cases = {
      {slices(0, {100.4f, 200.7f, 150.3f, 60.6f}, 9.3f), white, {}, true},
      {slices(0, {100.4f, 200.7f, 150.3f, 60.6f}, 9.3f), faded, {}, true},   // the same, kept
      {slices(0, {100.9f, 200.2f, 150.3f, 60.6f}, 9.3f), tinted, {}, true},  // moved a little
      // Over the top left: truncated towards zero, a piece from beyond the edge to inside it
      // reaches into the next.
      {slices(0, {-40.6f, 930.3f, 120.1f, 50.5f}, 6), faded, {}, false},
      {slices(0, {480.5f, -20.5f, 90, 45}, 12.5f), white, {}, true},
      {slices(0, {100.4f, 200.7f, 150.3f, 60.6f}, 9.3f), white, Rect{50, 150, 300, 200}, true},
      {slices(0, {100.4f, 200.7f, 150.3f, 60.6f}, 9.3f), white, Rect{50, 230.5f, 300, 200}, false},
      {slices(12, {100.4f, 200.7f, 150.3f, 60.6f}, 9.3f), white, {}, false},  // soft
      {slices(0, {-6.5f, 300.2f, 40, 40}, 7), faded, {}, false},  // truncated, two meet at 0
  };
  Painter painter(*window);
  KeptPieces kept;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    fresh();
    if (c.clip) {
      const SDL_Rect cr{static_cast<int>(c.clip->x), static_cast<int>(960 - c.clip->y - c.clip->h),
                        static_cast<int>(c.clip->w), static_cast<int>(c.clip->h)};
      SDL_RenderSetClipRect(r, &cr);
    }
    auto* tex = static_cast<SDL_Texture*>(sheet->native());
    for (const Piece& p : c.pieces) {
      const SDL_Rect src{static_cast<int>(p.source.x), static_cast<int>(p.source.y),
                         static_cast<int>(p.source.w), static_cast<int>(p.source.h)};
      const SDL_FRect dst{p.dest.x, 960 - p.dest.y - p.dest.h, p.dest.w, p.dest.h};
      SDL_SetTextureColorMod(tex, ch(c.tint.r), ch(c.tint.g), ch(c.tint.b));
      SDL_SetTextureAlphaMod(tex, ch(c.tint.a));
      SDL_RenderCopyF(r, tex, &src, &dst);
    }
    SDL_RenderSetClipRect(r, nullptr);
    const std::vector<Uint8> sdls = Canvas(*window);
    for (const char* pass : {"first", "again"}) {
      fresh();
      painter.SetClip(c.clip);
      painter.DrawPieces(sheet, c.pieces, c.tint, kept);
      painter.SetClip(std::nullopt);
      EXPECT_TRUE(Canvas(*window) == sdls) << "case " << i << ", " << pass;
      EXPECT_EQ(kept.asOne(), c.asOne) << "case " << i << ", " << pass;
    }
  }
}

}  // namespace
}  // namespace engine
