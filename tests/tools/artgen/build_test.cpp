// Building from the sources: picture steps, outlines, copied figures, packing, and the exact
// shape of the sheet index and the controllers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "art_build.h"
#include "art_source.h"

namespace artgen {
namespace {

using nlohmann::json;

// Each picture cell is one of these characters. The alpha of z is 0x80, which makes it the
// translucent case for the outline test, while K, a and b are opaque.
constexpr const char* kPalette =
    ". #00000000 clear\n"
    "K #101010 outline\n"
    "a #ff0000 red\n"
    "b #0000ff blue\n"
    "z #00000080 shadow\n";

// Runs the same parse and build steps for every test here, from text alone. The palette is put
// into the source before ParseArt gets it.
Built BuildText(const std::string& text) {
  ArtSource art;
  art.palette = ParsePalette("test.pal", kPalette);
  ParseArt("test.art", text, art);
  return Build(art);
}

// Cuts the row-major cell string into one string per row, so a grid compares directly with a drawn
// one. A missing sprite gives a row with its name, which fails the comparison readably instead of
// following a null pointer.
std::vector<std::string> Rows(const Built& built, const std::string& name) {
  const PackedSprite* s = built.Find(name);
  if (!s) return {"<no sprite " + name + ">"};
  std::vector<std::string> rows;
  for (int y = 0; y < s->grid.height; ++y)
    rows.push_back(s->grid.cells.substr(static_cast<size_t>(y * s->grid.width),
                                        static_cast<size_t>(s->grid.width)));
  return rows;
}

struct StepCase {
  const char* steps;
  std::vector<std::string> rows;
  // gtest finds this function through the argument type and prints the steps; without it a failing
  // case would show up as the raw bytes of the struct.
  friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.steps; }
};

class PictureSteps : public testing::TestWithParam<StepCase> {};

// The base picture is "ab." over "..b".
TEST_P(PictureSteps, TurnTheBaseIntoTheExpectedGrid) {
  // The steps under test are put at the end of the sprite line and apply from left to right:
  // "flipx shift 1 0" first gives ".ba" over "b..", and moving that one cell right gives "..b"
  // over ".b.".
  const Built built =
      BuildText(std::string("sheet s\nmap swap a>b b>a\npart dot\nK.\n.K\n\n") +
                "part base\nab.\n..b\n\nsprite out = base " + GetParam().steps + "\n");
  EXPECT_EQ(Rows(built, "out"), GetParam().rows) << GetParam().steps;
}

// Positive shifts go right and down, and cells pushed over the edge are lost: "shift -1 1" moves
// "ab." to the second row as "b.." and drops the old second row.
INSTANTIATE_TEST_SUITE_P(
    Art, PictureSteps,
    testing::Values(StepCase{"flipx", {".ba", "b.."}}, StepCase{"flipy", {"..b", "ab."}},
                    StepCase{"mirrorx", {"ab..ba", "..bb.."}},
                    StepCase{"mirrory", {"ab.", "..b", "..b", "ab."}},
                    StepCase{"shift 1 0", {".ab", "..."}}, StepCase{"shift -1 1", {"...", "b.."}},
                    StepCase{"pad 1 0 0 1", {".ab.", "...b", "...."}},
                    // Pairs apply at once: a swap does not turn everything into one colour.
                    StepCase{"a>b b>a", {"ba.", "..a"}}, StepCase{"map swap", {"ba.", "..a"}},
                    StepCase{"map a>b b>a", {"ba.", "..a"}},
                    // Clear cells of the overlay leave the picture below alone; edges clip.
                    StepCase{"over dot 1 0", {"aK.", "..K"}},
                    StepCase{"over dot 2 1", {"ab.", "..K"}},
                    StepCase{"flipx shift 1 0", {"..b", ".b."}}));

TEST(Outline, RingsOpaquePixelsSideBySideButNotOutlineOrTranslucentOnes) {
  // The a at column 1, row 1 gets K above, left and right, but the cell below it already holds z
  // and stays. The outline setting covers the sprites after it until it is switched off, so p has
  // no ring.
  const Built built = BuildText(
      "sheet s\noutline K\nsprite o\n.......\n.a..K..\n.z.....\n\noutline off\nsprite "
      "p\n...\n.a.\n");
  // Corners stay open; the hand-drawn K and the translucent z get no ring, and z is kept.
  EXPECT_EQ(Rows(built, "o"), (std::vector<std::string>{".K.....", "KaK.K..", ".z....."}));
  EXPECT_EQ(Rows(built, "p"), (std::vector<std::string>{"...", ".a."}));
}

TEST(Outline, IsNotDrawnTwiceOnADerivedSprite) {
  // The one clear cell on each side of a leaves room for the whole ring, and d must match o cell
  // for cell.
  const Built built = BuildText("sheet s\noutline K\nsprite o\n...\n.a.\n...\n\nsprite d = o\n");
  EXPECT_EQ(Rows(built, "d"), Rows(built, "o"));
}

// Frames are named after figure, clip and index, which is how the second idle frame can refer to
// f_idle_0. Figure g uses map m one line before it is defined, so the name must be resolved after
// parsing that line.
constexpr const char* kFigure =
    "sheet s\n"
    "pivot 0.5 0.125\n"
    "figure f\n"
    "clip idle fps 4 loop\n"
    "frame\na.\n.a\n\n"
    "frame = f_idle_0 flipx\n"
    "clip die fps 8\n"
    "frame\naa\n..\n\n"
    "figure g = f map m\n"
    "map m a>b\n";

TEST(CopiedFigure, HasEveryFrameRecolouredUnderItsOwnNameAndPivot) {
  const Built built = BuildText(kFigure);
  EXPECT_EQ(Rows(built, "g_idle_0"), (std::vector<std::string>{"b.", ".b"}));
  // This frame is itself derived by a flip, so the recolouring has to work on the finished picture
  // ".a" over "a.".
  EXPECT_EQ(Rows(built, "g_idle_1"), (std::vector<std::string>{".b", "b."}));
  EXPECT_EQ(Rows(built, "g_die_0"), (std::vector<std::string>{"bb", ".."}));
  EXPECT_EQ(Rows(built, "f_idle_0"), (std::vector<std::string>{"a.", ".a"}));
  // Guards the index below; the figures are expected in source order, with the copy second.
  ASSERT_EQ(built.figures.size(), 2u);
  const Figure& g = built.figures[1];
  EXPECT_EQ(g.name, "g");
  ASSERT_EQ(g.clips.size(), 2u);
  EXPECT_EQ(g.clips[0].name, "g_idle");
  EXPECT_TRUE(g.clips[0].loop);
  EXPECT_EQ(g.clips[1].frames, (std::vector<std::string>{"g_die_0"}));
  // Exact comparison works because 0.5 and 0.125 have exact binary forms.
  EXPECT_EQ(built.Find("g_die_0")->pivot, (std::array<double, 2>{0.5, 0.125}));
}

TEST(Packing, KeepsSpritesApartInsideTheSheetWithFiguresOnShelvesOfTheirOwn) {
  // Sheet s is opened again at the end, so tail joins the frames of f and g there, while sheet t
  // holds only the two wide sprites.
  const Built built =
      BuildText(std::string(kFigure) +
                "sheet t width 20\nsprite wide\naaaaaaaaaa\n\nsprite wide2\n"
                "bbbbbbbbbb\naaaaaaaaaa\n\npart hidden\na\n\nsheet s\nsprite tail\na\n");
  ASSERT_EQ(built.sheets.size(), 2u);
  EXPECT_EQ(built.sheets[0].name, "s");  // by name
  for (const Sheet& sheet : built.sheets) {
    for (size_t i = 0; i < sheet.sprites.size(); ++i) {
      const PackedSprite& a = sheet.sprites[i];
      EXPECT_LE(a.x + a.grid.width, sheet.width) << a.name;
      EXPECT_LE(a.y + a.grid.height, sheet.height) << a.name;
      for (size_t j = i + 1; j < sheet.sprites.size(); ++j) {
        const PackedSprite& b = sheet.sprites[j];
        // The strict comparison demands at least one free pixel between two sprites: one that is
        // 10 wide at x 0 allows a neighbour at 11 but not at 10.
        const bool apart = a.x + a.grid.width < b.x || b.x + b.grid.width < a.x ||
                           a.y + a.grid.height < b.y || b.y + b.grid.height < a.y;
        EXPECT_TRUE(apart) << a.name << " touches " << b.name;
      }
    }
  }
  // A part serves as material for other pictures and gets no place of its own in a sheet.
  EXPECT_EQ(built.Find("hidden"), nullptr);
  // "tail" follows a figure, so it starts a shelf below the figures' frames.
  EXPECT_EQ(built.Find("tail")->x, 0);
  EXPECT_GT(built.Find("tail")->y, built.Find("g_die_0")->y);
  // The copied figure begins at the left edge, on a shelf apart from the frames of f.
  EXPECT_EQ(built.Find("g_idle_0")->x, 0);
  // Two sprites 10 wide and a pixel of padding do not fit in 20.
  EXPECT_EQ(built.Find("wide2")->x, 0);
  // The first sprite is one pixel high and one pixel of padding follows, so the next shelf starts
  // at 2; with two rows on it the sheet ends at height 4.
  EXPECT_EQ(built.Find("wide2")->y, 2);
  EXPECT_EQ(built.sheets[1].height, 4);

  // The pixels are the palette's colours at the sprite's place.
  const Sheet& t = built.sheets[1];
  auto at = [&](int x, int y) { return t.pixels[static_cast<size_t>(y * t.width + x)]; };
  // The first row of wide2 is blue and its second row red; the pixel just right of the sprite, at
  // x 10, must stay fully clear.
  EXPECT_EQ(at(0, 2), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(at(9, 3), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(at(10, 3), (Rgba{0, 0, 0, 0}));
}

TEST(SheetJson, ListsImagePixelsPerUnitAndEachRectangleWithItsPivot) {
  const Built built = BuildText("sheet s\nsprite x pivot 0.25 1\na\n\nsprite y\nab\n");
  // Compares the exact text, so spacing and key order count too. Sprite y starts at 2 because x is
  // one pixel wide and one pixel of padding follows; without a pivot of its own it gets the
  // middle.
  EXPECT_EQ(SheetJson(built.sheets[0]),
            "{\"image\": \"s.png\", \"pixelsPerUnit\": 16,\n"
            " \"sprites\": {\n"
            "  \"x\": {\"x\": 0, \"y\": 0, \"w\": 1, \"h\": 1, \"pivot\": [0.25, 1.0]},\n"
            "  \"y\": {\"x\": 2, \"y\": 0, \"w\": 2, \"h\": 1, \"pivot\": [0.5, 0.5]}}}\n");
}

// A frame's pose places an anchor: turned about a pixel's middle, then moved, measured from the
// pivot with y up; a frame built from another takes its poses and may replace one; a copied
// figure keeps them; the index lists them with the sprite.
TEST(Pose, PlacesAnchorsFromThePivotAndCarriesOverToDerivedFrames) {
  const Built built = BuildText(
      "sheet s\npivot 0.5 0\nfigure f\nclip idle fps 4\nframe\naaaa\naaaa\n"
      "pose hand 1 -1\npose head 0 0 90 3 0\n"
      "frame = f_idle_0\npose hand 0 2\n"
      "figure g = f map m\nmap m a>b\n");
  // An anchor that is not found gives -99 for all three numbers, which matches none of the
  // expected poses. The sprite itself must exist.
  const auto pose = [&](const char* sprite, const char* anchor) {
    for (const Pose& p : built.Find(sprite)->poses)
      if (p.anchor == anchor) return std::array<double, 3>{p.x, p.y, p.degrees};
    return std::array<double, 3>{-99, -99, -99};
  };
  // Two numbers alone mean a plain move, so the angle stays 0.
  EXPECT_EQ(pose("f_idle_0", "hand"), (std::array<double, 3>{1, -1, 0}));
  // Pixel (3, 0) of a 4x2 frame pivoted at its bottom middle has its middle at (1.5, 1.5);
  // a quarter turn about it brings the origin to (3, 0).
  EXPECT_EQ(pose("f_idle_0", "head"), (std::array<double, 3>{3, 0, 90}));
  EXPECT_EQ(pose("f_idle_1", "hand"), (std::array<double, 3>{0, 2, 0})) << "its own";
  EXPECT_EQ(pose("f_idle_1", "head"), (std::array<double, 3>{3, 0, 90})) << "its base's";
  EXPECT_EQ(pose("g_idle_0", "head"), (std::array<double, 3>{3, 0, 90})) << "a copy's";
  // Each pose is listed as x, y and degrees, already worked out from the pivot, so whoever reads
  // the index need not know the pixel it was turned about.
  EXPECT_NE(SheetJson(built.sheets[0])
                .find("\"f_idle_0\": {\"x\": 0, \"y\": 0, \"w\": 4, "
                      "\"h\": 2, \"pivot\": [0.5, 0.0], \"poses\": "
                      "{\"hand\": [1.0, -1.0, 0.0], \"head\": [3.0, 0.0, "
                      "90.0]}}"),
            std::string::npos)
      << SheetJson(built.sheets[0]);
}

TEST(Controller, HasTheParametersStatesAndTheDeathEventAtTheEnd) {
  const Built built = BuildText(
      "sheet s\nfigure f\nclip idle fps 4 loop\nframe\na\nframe\nb\n"
      "clip walk fps 8 loop\nframe\na\nclip attack fps 10\nframe\na\nframe\nb\n"
      "clip die fps 8\nframe\na\nframe\nb\nframe\na\n");
  // Parsing the text back makes the checks below compare values, so spacing and key order do not
  // matter here.
  const json c = json::parse(ControllerJson(built.figures[0]));

  std::vector<std::string> params;
  for (const auto& p : c["parameters"])
    params.push_back(p["name"].get<std::string>() + ":" + p["type"].get<std::string>());
  EXPECT_EQ(params,
            (std::vector<std::string>{"MoveSpeed:float", "AttackType:float", "AttackSpeed:float",
                                      "AttackClip:float", "Attack:trigger", "Die:trigger"}));
  // With a default of 1 the attack clip plays at its own speed until the game sets another value.
  EXPECT_EQ(c["parameters"][2]["default"], 1);

  const json& die = c["clips"][3];
  EXPECT_EQ(die["name"], "f_die");
  EXPECT_EQ(die["frames"], json({"f_die_0", "f_die_1", "f_die_2"}));
  EXPECT_EQ(die["loop"], false);
  // Three frames at 8 per second last 3 / 8 = 0.375 seconds, so the event falls at the end of the
  // last frame and not at its start.
  EXPECT_EQ(die["events"], json::parse(R"([{"time": 0.375, "name": "Die"}])"));
  EXPECT_EQ(c["clips"][0]["events"], json::array());

  const json& layer = c["layers"][0];
  EXPECT_EQ(layer["default"], "Idle");
  // The whole object is compared, so a key too many fails as well. Attack names a speed parameter,
  // while Die below must have none.
  EXPECT_EQ(layer["states"][2], json::parse(R"({"name": "Attack", "clip": "f_attack",
                                                "speedParameter": "AttackSpeed"})"));
  EXPECT_EQ(layer["states"][3], json::parse(R"({"name": "Die", "clip": "f_die"})"));
  for (const auto& t : layer["transitions"])
    EXPECT_NE(t["from"], "Die") << "the death has no way out";
  EXPECT_EQ(layer["transitions"].size(), 5u);
  // Attack returns to Idle by exit time, with no parameter condition in the transition.
  EXPECT_EQ(layer["transitions"][3], json::parse(R"({"from": "Attack", "to": "Idle",
                                                     "exitTime": true})"));
}

TEST(Controller, OfAnIdleOnlyFigureHasOneStateAndNoTransitions) {
  const Built built = BuildText("sheet s\nfigure spin\nclip idle fps 6 loop\nframe\na\nframe\nb\n");
  const json c = json::parse(ControllerJson(built.figures[0]));
  // States depend on the clips a figure has; the missing ones are left out, and the list of
  // transitions is still present but empty.
  EXPECT_EQ(c["layers"][0]["states"].size(), 1u);
  EXPECT_EQ(c["layers"][0]["transitions"], json::array());
}

}  // namespace
}  // namespace artgen
