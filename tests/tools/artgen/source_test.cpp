// Reading the art sources: every malformed source is refused with the file and line at fault.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "art_build.h"
#include "art_source.h"

namespace artgen {
namespace {

// The malformed cases count on what is in here: 'a' and 'b' are valid colours, '.' is the clear
// one that a palette must have, and 'q' is missing so that it can serve as the unknown character.
constexpr const char* kPalette =
    "# test colours\n"
    ". #00000000 clear\n"
    "K #101010 outline\n"
    "a #ff0000 red\n"
    "b #0000ff blue\n";

// Parses and builds one file; returns the error message, or "" when it was accepted.
std::string ErrorOf(const std::string& text) {
  // The palette is parsed outside the try block, so a fault in it fails the test loudly instead of
  // passing for the error under test.
  ArtSource art;
  art.palette = ParsePalette("test.pal", kPalette);
  try {
    // Parsing and building share one try block because some faults, such as a missing base, only
    // show once sprites are resolved. The name given here is the one that appears in the expected
    // messages.
    ParseArt("bad.art", text, art);
    (void)Build(art);
  } catch (const ArtError& e) {
    return e.what();
  }
  // No expected message is empty, so a source that is wrongly accepted fails the substring check.
  return "";
}

// A case's description as its test name.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& param) {
  // GoogleTest takes only letters, digits and underscores in these names, and they must be unique
  // within a suite. "zero fps" becomes zero_fps, so two descriptions that differ only in
  // punctuation would clash.
  std::string name = param.param.what;
  // The cast matters because isalnum is undefined for negative values, which a plain char may
  // hold.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// The message is matched as a part of the error, so a case may leave out the end of a long text,
// or its location.
struct BadSource {
  const char* what;
  const char* text;
  const char* message;
  // GoogleTest finds this by argument lookup and prints the source text of a failing case instead
  // of its raw bytes.
  friend void PrintTo(const BadSource& c, std::ostream* os) { *os << c.text; }
};

class MalformedSource : public testing::TestWithParam<BadSource> {};

TEST_P(MalformedSource, IsRefusedWithFileAndLine) {
  EXPECT_THAT(ErrorOf(GetParam().text), testing::HasSubstr(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Art, MalformedSource,
    testing::Values(
        BadSource{"unknown palette character", "sheet s\nsprite x\nab\naq\n",
                  "[bad.art:4] unknown palette character 'q' in column 2 of x"},
        BadSource{"ragged grid", "sheet s\nsprite x\nab\nabb\n",
                  "[bad.art:4] ragged grid in x: row is 3 wide, the first row 2"},
        BadSource{"missing grid", "sheet s\nsprite x\n\n",
                  "[bad.art:2] x: expected grid rows after this line"},
        BadSource{"sprite before any sheet", "sprite x\nab\n", "[bad.art:1] no sheet"},
        BadSource{"unknown directive", "sheet s\ndraw x\n", "[bad.art:2] expected a directive"},
        BadSource{"pose of an unknown anchor", "sheet s\nsprite x\nab\npose tail 1 1\n",
                  "[bad.art:4] pose: expected the anchor hand, bow, head, body or boots"},
        BadSource{"pose with a turn but half a pixel",
                  "sheet s\nsprite x\nab\npose hand 1 1 90 3\n",
                  "[bad.art:4] pose: expected 'pose ANCHOR DX DY [DEG [PX PY]]'"},
        BadSource{"pose before any sprite", "sheet s\npose hand 1 1\n",
                  "[bad.art:2] pose: no sprite or frame above it in this file"},
        BadSource{"anchor posed twice", "sheet s\nsprite x\nab\npose hand 1 1\npose hand 0 0\n",
                  "[bad.art:5] pose: anchor hand is posed twice"},
        BadSource{"unknown step", "sheet s\nsprite x rotate\nab\n",
                  "[bad.art:2] unknown step 'rotate'"},
        BadSource{"pivot outside the sprite", "sheet s\npivot 0.5 1.5\n",
                  "[bad.art:2] pivot: expected a fraction from 0 to 1, got '1.5'"},
        BadSource{"shift without numbers", "sheet s\nsprite x shift 1\nab\n",
                  "[bad.art:2] shift: expected 2 values after it"},
        BadSource{"sprite defined twice", "sheet s\nsprite x\nab\n\nsprite x\nab\n",
                  "[bad.art:5] sprite x is already defined at bad.art:2"},
        BadSource{"sheet with two widths", "sheet s width 32\nsheet s width 64\n",
                  "[bad.art:2] sheet s: width 64 differs from 32 given at bad.art:1"},
        BadSource{"clip outside a figure", "sheet s\nclip idle fps 4\n",
                  "[bad.art:2] clip: no figure is open"},
        BadSource{"clip of a copied figure", "sheet s\nfigure f = g map m\nclip idle fps 4\n",
                  "[bad.art:3] clip: a copied figure takes its clips from its base"},
        BadSource{"frame outside a clip", "sheet s\nfigure f\nframe\nab\n",
                  "[bad.art:3] frame: no clip is open"},
        BadSource{"zero fps", "sheet s\nfigure f\nclip idle fps 0\n",
                  "[bad.art:3] fps: must be above 0"},
        BadSource{"map with an unknown colour", "map m a>q\n",
                  "[bad.art:1] unknown palette character 'q'"},
        BadSource{"map defined twice", "map m a>b\nmap m b>a\n",
                  "[bad.art:2] map m is already defined at bad.art:1"},
        // Found while building, when sprites and figures refer to each other.
        BadSource{"missing base", "sheet s\nsprite x = nope\n",
                  "[bad.art:2] no sprite named 'nope'"},
        BadSource{"missing overlay", "sheet s\nsprite x over nope 0 0\nab\n",
                  "[bad.art:2] no sprite named 'nope'"},
        BadSource{"missing map", "sheet s\nsprite x map nope\nab\n",
                  "[bad.art:2] no map named 'nope'"},
        BadSource{"sprite built from itself", "sheet s\nsprite x = y\nsprite y = x\n",
                  "is built from itself"},
        BadSource{"unknown clip name", "sheet s\nfigure f\nclip run fps 4\nframe\nab\n",
                  "[bad.art:3] clip run: expected idle, walk, attack or die"},
        BadSource{"figure without idle", "sheet s\nfigure f\nclip walk fps 4\nframe\nab\n",
                  "[bad.art:2] figure f needs an idle clip"},
        BadSource{"frames of two sizes",
                  "sheet s\nfigure f\nclip idle fps 4\nframe\nab\n\nframe\nabb\n",
                  "[bad.art:7] f_idle_1 is 3x1, the figure's first frame 2x1"},
        BadSource{"copy of a missing figure", "sheet s\nfigure f = g\n",
                  "[bad.art:2] figure f: no figure named 'g'"},
        BadSource{"sprite wider than its sheet", "sheet s width 16\nsprite x\naaaaaaaaaaaaaaaaa\n",
                  "[bad.art:2] sprite x is wider than sheet s"},
        BadSource{"sheet of parts only", "sheet s\npart x\nab\n",
                  "[bad.art:1] sheet s has no sprites"}),
    CaseName<BadSource>);

// The comment line neither ends the grid of x nor counts as a row, the indent is not part of the
// cells, and the directive for y closes the grid without a blank line.
TEST(ArtSource, AcceptsCommentsIndentedGridsAndGridsEndedByADirective) {
  EXPECT_EQ(
      ErrorOf("# a comment\nsheet s\nsprite x\n  ab\n  # inside the grid\n  ba\nsprite y\nab\n"),
      "");
}

// Has the same fields as BadSource, but its text goes to ParsePalette alone.
struct BadPalette {
  const char* what;
  const char* text;
  const char* message;
  friend void PrintTo(const BadPalette& c, std::ostream* os) { *os << c.text; }
};

class MalformedPalette : public testing::TestWithParam<BadPalette> {};

TEST_P(MalformedPalette, IsRefusedWithFileAndLine) {
  // Stays empty when the palette is accepted, and then the substring check fails.
  std::string error;
  try {
    (void)ParsePalette("p.pal", GetParam().text);
  } catch (const ArtError& e) {
    error = e.what();
  }
  EXPECT_THAT(error, testing::HasSubstr(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Art, MalformedPalette,
    testing::Values(BadPalette{"short hex", ". #00000000\nK #12345 dark\n",
                               "[p.pal:2] colour 'K': expected #RRGGBB or #RRGGBBAA, got '#12345'"},
                    BadPalette{"not hex", ". #00000000\nK #12345g\n", "[p.pal:2] colour 'K'"},
                    BadPalette{"colour defined twice", ". #00000000\n. #000000\n",
                               "[p.pal:2] colour '.' is defined twice"},
                    BadPalette{"reserved character", ". #00000000\n> #000000\n",
                               "[p.pal:2] '>' cannot be a colour character"},
                    BadPalette{"no clear colour", "K #000000\n",
                               "the palette needs a fully transparent colour"},
                    BadPalette{"empty", "# nothing\n", "the palette is empty"}),
    CaseName<BadPalette>);

TEST(Palette, ReadsOpaqueAndTranslucentColours) {
  // The text after a colour is optional and hex digits may be in either case. Six digits give an
  // alpha of 255, while eight carry their own, here 0x66.
  const Palette p = ParsePalette("p.pal", ". #00000000 clear\nK #1A1423\nz #1a142366\n");
  EXPECT_EQ(p.colours.at('K'), (Rgba{0x1a, 0x14, 0x23, 255}));
  EXPECT_EQ(p.colours.at('z'), (Rgba{0x1a, 0x14, 0x23, 0x66}));
  // Clear() must pick the fully transparent colour and not the merely translucent z.
  EXPECT_EQ(p.Clear(), '.');
}

}  // namespace
}  // namespace artgen
