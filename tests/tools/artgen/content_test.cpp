// The committed art, as the game loads it: every figure, weapon, armour piece, icon, tile, object
// and interface piece that the game asks for by name is there, and the controllers' frames exist.

#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The build must define this macro; the tests read the sprites and anim directories below it.
const fs::path kContent = ARTGEN_CONTENT_DIR;

// Each name is the stem of a controller file in anim, the prefix of that figure's frame sprites
// and the suffix of a corpse sprite. A name added here needs all three, with the four states the
// first test asks for.
const std::vector<std::string> kMonsters = {"man",     "slime",       "slime_red",
                                            "hamster", "hamster_red", "bee",
                                            "hopper",  "hedgehog",    "hedgehog_dark"};
// Every material brings a tool, a bow, three armour pieces and three icons, so a change here also
// changes the expected number of icons below.
const std::vector<std::string> kMaterials = {"slime",    "bass",   "bee",  "frog",
                                             "hedgehog", "hopper", "stone"};
const std::vector<std::string> kCurrencies = {"gem", "gold", "green", "grey", "orange"};

// A rectangle in pixels from the sheet's top left corner. The pivot is a fraction of the sprite's
// size, and its second value counts up from the bottom edge.
struct Sprite {
  std::string sheet;
  int x = 0, y = 0, w = 0, h = 0;
  std::array<double, 2> pivot{};
};

// A file that cannot be opened leaves an empty stream, which the parser rejects with an exception,
// so the test fails instead of seeing an empty document.
json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  return json::parse(in);
}

// Every sheet's sprites and pixels.
struct Loaded {
  // One map for all sheets, because sprites are looked up by name alone; a name may therefore
  // occur in only one sheet.
  std::map<std::string, Sprite> sprites;
  // Rows follow each other without gaps, so pixel (x, y) is at y * width + x with the width stored
  // below.
  std::map<std::string, std::vector<std::uint32_t>> pixels;  // per sheet
  std::map<std::string, int> widths;                         // per sheet
  std::string problem;                                       // empty when all loaded
};

// Problems are gathered as text rather than thrown, so one run can report faults from several
// sheets.
Loaded Load() {
  Loaded out;
  for (const auto& entry : fs::directory_iterator(kContent / "sprites")) {
    // The PNG files are reached through the name of their JSON file, which must match.
    if (entry.path().extension() != ".json") continue;
    const json sheet = ReadJson(entry.path());
    const std::string name = entry.path().stem().string();
    if (sheet["image"] != name + ".png" || sheet["pixelsPerUnit"] != 16)
      out.problem += name + ": unexpected image or pixelsPerUnit\n";
    // IMG_Load returns null on failure. The deleter frees the surface on every way out of the loop
    // body, including the continue.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> loaded(
        IMG_Load((kContent / "sprites" / (name + ".png")).string().c_str()), SDL_FreeSurface);
    if (!loaded) {
      out.problem += name + ".png: " + IMG_GetError() + "\n";
      continue;
    }
    // A PNG may load as palette or 24-bit pixels. After this conversion each pixel is four bytes,
    // which is what reading rows as 32-bit values requires.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgba(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    auto& px = out.pixels[name];
    out.widths[name] = rgba->w;
    for (int y = 0; y < rgba->h; ++y) {
      // The pitch is in bytes and may be larger than four times the width, so it is turned into a
      // step in pixels: with a pitch of 256, row 2 starts at 512 / 4 = 128. Copying row by row
      // drops any padding.
      const auto* row = static_cast<const std::uint32_t*>(rgba->pixels) + y * rgba->pitch / 4;
      px.insert(px.end(), row, row + rgba->w);
    }
    for (const auto& [key, r] : sheet["sprites"].items()) {
      Sprite s{name, r["x"], r["y"], r["w"], r["h"], {r["pivot"][0], r["pivot"][1]}};
      // Pixels() indexes without checking, so a rectangle past the right or bottom edge has to be
      // caught here. Ending exactly on the edge is fine: 48 + 16 in a sheet 64 wide.
      if (s.x + s.w > rgba->w || s.y + s.h > rgba->h) out.problem += key + " lies outside\n";
      // A failed emplace keeps the sprite that was found first.
      if (!out.sprites.emplace(key, s).second) out.problem += key + " is in two sheets\n";
    }
  }
  return out;
}

// The content is loaded anew for each test, so no test depends on another.
class Art : public testing::Test {
 protected:
  void SetUp() override {
    loaded_ = Load();
    // A fatal failure in SetUp keeps the test body from running, so the tests may assume that
    // every sheet was read and every name is unique.
    ASSERT_EQ(loaded_.problem, "");
  }

  [[nodiscard]] const Loaded& art() const { return loaded_; }

  // Null means that there is no such sprite. The pointer leads into loaded_ and lasts as long as
  // the fixture.
  [[nodiscard]] const Sprite* Find(const std::string& name) const {
    auto it = art().sprites.find(name);
    return it == art().sprites.end() ? nullptr : &it->second;
  }

  // The sprite's pixels, row by row; only their alpha when `shapeOnly`.
  [[nodiscard]] std::vector<std::uint32_t> Pixels(const std::string& name,
                                                  bool shapeOnly = false) const {
    // An unknown name throws here, so a test that should carry on after a missing sprite asks
    // Find() first.
    const Sprite& s = art().sprites.at(name);
    const auto& px = art().pixels.at(s.sheet);
    const int width = art().widths.at(s.sheet);
    std::vector<std::uint32_t> out;
    for (int y = s.y; y < s.y + s.h; ++y) {
      for (int x = s.x; x < s.x + s.w; ++x) {
        const std::uint32_t p = px[static_cast<size_t>(y * width + x)];
        // RGBA32 is R, G, B, A in memory order.
        const std::uint8_t alpha = reinterpret_cast<const std::uint8_t*>(&p)[3];
        // With shapeOnly each entry is an alpha from 0 to 255, so two sprites that differ only in
        // colour give equal vectors.
        out.push_back(shapeOnly ? alpha : p);
      }
    }
    return out;
  }

  // The fatal check on a missing sprite leaves only this helper, not the calling test, which goes
  // on with its next line.
  void ExpectSprite(const std::string& name, int w, int h) const {
    const Sprite* s = Find(name);
    ASSERT_NE(s, nullptr) << "no sprite " << name;
    EXPECT_EQ(s->w, w) << name;
    EXPECT_EQ(s->h, h) << name;
    bool drawn = false;
    for (std::uint32_t p : Pixels(name, true))
      drawn = drawn || p != 0;
    EXPECT_TRUE(drawn) << name << " is empty";
  }

 private:
  Loaded loaded_;
};

TEST_F(Art, EveryFigureHasItsFourClipsAndDiesWithTheDieEventAtTheEnd) {
  std::vector<std::string> figures = kMonsters;
  figures.insert(figures.begin(), "player");
  struct Want {
    const char* state;
    size_t minFrames, maxFrames;
    bool loop;
  };
  // The order counts, since entry i is compared with state i. The controller lists states in clip
  // order, so a figure's clips must be declared as idle, walk, attack, die.
  const Want wants[] = {
      {"Idle", 2, 2, true}, {"Walk", 2, 4, true}, {"Attack", 2, 3, false}, {"Die", 3, 4, false}};
  for (const auto& figure : figures) {
    SCOPED_TRACE(figure);
    const fs::path file = kContent / "anim" / (figure + ".controller.json");
    ASSERT_TRUE(fs::exists(file));
    const json c = ReadJson(file);
    std::map<std::string, json> clips;
    for (const auto& clip : c["clips"])
      clips[clip["name"]] = clip;
    const json& states = c["layers"][0]["states"];
    ASSERT_EQ(states.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      const Want& want = wants[i];
      EXPECT_EQ(states[i]["name"], want.state);
      // Checked before the lookup below, because operator[] would add an empty clip for an unknown
      // name.
      ASSERT_TRUE(clips.count(states[i]["clip"])) << want.state;
      const json& clip = clips[states[i]["clip"]];
      EXPECT_GE(clip["frames"].size(), want.minFrames) << want.state;
      EXPECT_LE(clip["frames"].size(), want.maxFrames) << want.state;
      EXPECT_EQ(clip["loop"], want.loop) << want.state;
      if (std::string(want.state) == "Die") {
        // Frames divided by frames per second gives seconds: 4 frames at 8 fps last 0.5, and the
        // event must sit at that very moment.
        const double length =
            static_cast<double>(clip["frames"].size()) / clip["fps"].get<double>();
        ASSERT_FALSE(clip["events"].empty());
        EXPECT_EQ(clip["events"].back()["name"], "Die");
        EXPECT_DOUBLE_EQ(clip["events"].back()["time"].get<double>(), length);
      }
    }
    for (const auto& t : c["layers"][0]["transitions"])
      EXPECT_NE(t["from"], "Die");
    // Figures stand on their feet, and keep them in place from frame to frame.
    const Sprite* first = Find(figure + "_idle_0");
    ASSERT_NE(first, nullptr);
    for (const auto& [name, clip] : clips) {
      for (const auto& frame : clip["frames"]) {
        const Sprite* s = Find(frame);
        ASSERT_NE(s, nullptr) << frame;
        EXPECT_EQ(s->w, first->w) << frame;
        EXPECT_EQ(s->h, first->h) << frame;
        EXPECT_EQ(s->pivot, (std::array<double, 2>{0.5, 0.125})) << frame;
      }
    }
  }
}

TEST_F(Art, EveryControllerNamesOnlyFramesOfTheSheets) {
  int controllers = 0;
  for (const auto& entry : fs::directory_iterator(kContent / "anim")) {
    const json c = ReadJson(entry.path());
    // Counted because an empty directory would otherwise pass without a single check.
    ++controllers;
    for (const auto& clip : c["clips"])
      for (const auto& frame : clip["frames"])
        EXPECT_NE(Find(frame), nullptr) << entry.path().filename() << ": " << frame;
  }
  EXPECT_GE(controllers, 11);  // ten figures and the portal
}

TEST_F(Art, EachKindHasItsOwnShapeAndTheRedAndDarkKindsAreRecolours) {
  std::vector<std::string> bases = {"player", "man",    "slime",   "hamster",
                                    "bee",    "hopper", "hedgehog"};
  // Starting j after i compares each pair once, which makes 21 pairs for seven figures.
  for (size_t i = 0; i < bases.size(); ++i)
    for (size_t j = i + 1; j < bases.size(); ++j)
      EXPECT_NE(Pixels(bases[i] + "_idle_0", true), Pixels(bases[j] + "_idle_0", true))
          << bases[i] << " and " << bases[j];
  const std::pair<const char*, const char*> recolours[] = {
      {"slime_red", "slime"}, {"hamster_red", "hamster"}, {"hedgehog_dark", "hedgehog"}};
  for (const auto& [kind, base] : recolours) {
    // One frame from each clip. The numbers stay within the smallest clip lengths accepted above:
    // two frames for walk and attack, three for die.
    for (const char* frame : {"_idle_0", "_walk_1", "_attack_1", "_die_2"}) {
      const std::string a = std::string(kind) + frame, b = std::string(base) + frame;
      EXPECT_EQ(Pixels(a, true), Pixels(b, true)) << a;
      EXPECT_NE(Pixels(a), Pixels(b)) << a;
    }
  }
}

TEST_F(Art, EveryWeaponHasAHandSpriteAndEveryArmourItsThreePieces) {
  std::vector<std::string> weapons = {"fish", "needle", "MonSword"};
  for (const auto& m : kMaterials) {
    weapons.push_back("tool_" + m);
    weapons.push_back("bow_" + m);
  }
  for (const auto& id : weapons)
    ExpectSprite(id, 32, 32);
  std::vector<std::string> armours = kMaterials;
  armours.push_back("skin");
  for (const auto& id : armours)
    for (const char* piece : {"_helmet", "_chest", "_boots"})
      ExpectSprite(id + piece, 16, 16);
  // The pieces share the hero's pivot, so the rig's anchors all sit at his origin.
  EXPECT_EQ(Find("tool_slime")->pivot, (std::array<double, 2>{0.5, 0.0625}));
  // Both heights come to the same 2 pixels above the bottom edge: 0.125 of 16 here and 0.0625 of
  // 32 for the tool.
  EXPECT_EQ(Find("skin_boots")->pivot, (std::array<double, 2>{0.5, 0.125}));
  // Materials differ from one another.
  EXPECT_NE(Pixels("tool_slime"), Pixels("tool_bass"));
  EXPECT_NE(Pixels("slime_helmet"), Pixels("stone_helmet"));
}

TEST_F(Art, EveryItemAndCurrencyHasAnIcon) {
  std::vector<std::string> ids = {"needle", "fish", "skin", "MonSword"};
  for (const auto& m : kMaterials) {
    ids.push_back("tool_" + m);
    ids.push_back(m);
    ids.push_back("bow_" + m);
  }
  ids.insert(ids.end(), kCurrencies.begin(), kCurrencies.end());
  // 4 single names, 7 materials with 3 icons each and 5 currencies make 30.
  ASSERT_EQ(ids.size(), 30u);  // 24 items, MonSword, five currencies
  // Equal icons collapse into one entry, so the set ends up smaller than the list of names.
  std::set<std::vector<std::uint32_t>> looks;
  for (const auto& id : ids) {
    ExpectSprite("icon_" + id, 16, 16);
    // Pixels() would throw for a missing icon. Skipping it also lowers the count, so the last
    // check then fails as well.
    if (Find("icon_" + id)) looks.insert(Pixels("icon_" + id));
  }
  EXPECT_EQ(looks.size(), ids.size()) << "two icons look the same";
}

TEST_F(Art, TilesObjectsAndInterfacePiecesArePresent) {
  for (const char* tile :
       {"tile_land_0", "tile_land_1", "tile_land_2", "tile_wall", "tile_water", "tile_fog"})
    ExpectSprite(tile, 16, 16);
  // Tiles fill their cell: no see-through pixels between floor tiles.
  for (std::uint32_t alpha : Pixels("tile_land_0", true))
    EXPECT_EQ(alpha, 255u);
  ExpectSprite("bullet", 8, 8);
  ExpectSprite("corpse", 16, 16);
  for (const auto& kind : kMonsters)
    ExpectSprite("corpse_" + kind, 16, 16);
  for (int i = 0; i < 4; ++i)
    ExpectSprite("portal_idle_" + std::to_string(i), 32, 32);
  EXPECT_NE(Pixels("portal_idle_0"), Pixels("portal_idle_1"));
  ExpectSprite("teleport", 16, 16);
  ExpectSprite("healer", 16, 16);
  ExpectSprite("joystick_knob", 32, 32);
  ExpectSprite("joystick_base", 64, 64);
  // Only presence is required of these, not a size. The check is fatal because the lines after the
  // loop dereference the result of Find().
  for (const char* ui : {"ui_panel", "ui_button", "ui_button_pressed", "ui_slot", "ui_hpbar_frame",
                         "ui_hpbar_fill", "ui_hpbar_fill_green"})
    ASSERT_NE(Find(ui), nullptr) << ui;
  // Equal sizes let one picture replace the other without the button changing its extent.
  EXPECT_EQ(Find("ui_button")->w, Find("ui_button_pressed")->w);
  EXPECT_EQ(Find("ui_button")->h, Find("ui_button_pressed")->h);
}

}  // namespace
