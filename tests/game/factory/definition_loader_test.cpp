/*
 * Starts the factory on a temporary copy of the definitions and checks what loads, or which
 * one-line error stops it. A test edits the copy with Write() or Remove(), then calls Start(),
 * which builds a bare scene, runs one update and returns the content error's text or an empty
 * string. Two tables hold the faults, one for definition files and one for rosters.json, and a
 * loop runs each row. Sprites and unit figures still come from the real content, so the
 * definitions are the part that varies.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/content_error.h"
#include "factory_fixture.h"
#include "game/factory/unit_templates.h"
#include "game/interface/scene_refs.h"
#include "support/temp_path.h"
#include "todays_rosters.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// A copy of our definitions in which a test breaks something, started in a bare frame that has
// only the factory, with our sprites and figures.
class ContentCopyTest : public ::testing::Test {
 protected:
  // The test's name is part of the path, so tests running at the same time do not share a folder.
  // Whatever an interrupted run left behind is removed before copying.
  ContentCopyTest()
      : root(testsupport::TempPath(
            std::string("pw_defs_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(testing::kContent / "defs", root / "defs", fs::copy_options::recursive);
    sprites.LoadFolder(testing::kContent / "sprites", nullptr);
  }
  ~ContentCopyTest() override { fs::remove_all(root); }

  // Creates missing subfolders and replaces an existing file. The stream is a temporary, so it is
  // closed and its text is on disk before Start() reads the folder.
  void Write(const std::string& file, const std::string& text) const {
    fs::create_directories((root / "defs" / file).parent_path());
    std::ofstream(root / "defs" / file) << text;
  }
  void Remove(const std::string& file) const { fs::remove(root / "defs" / file); }

  /// Starts the frame on the copy; the content error's line, or empty when it started (and then
  /// `inspect` sees the factory).
  std::string Start(const std::function<void(FactorySystem&)>& inspect = {}) {
    // The scene is local, so every call starts from nothing and the factory dies on return. That
    // is why the counts are copied out and inspect runs in here.
    engine::Scene scene;
    engine::GameObject& frame = scene.CreateObject("EcsStartup");
    // This callback runs during scene.Update(), not here, so it can rely on the SceneRefs that is
    // added just below. It registers them before adding the factory.
    auto& startup = frame.AddBehaviour<EcsStartup>([](EcsStartup& s) {
      s.systems->Register<SceneRefs>(*s.gameObject().GetBehaviour<SceneRefs>());
      s._factorySystem = &s.AddInject(std::make_unique<FactorySystem>());
    });
    auto& refs = frame.AddBehaviour<SceneRefs>();
    // These must be set before the update, because the factory loads its content during it.
    refs.contentFolder = root;
    refs.sprites = sprites;
    refs.unitTemplates = KeepUnitTemplates(scene, testing::kContent, sprites);
    // Only a content error becomes a returned line; any other exception escapes and fails the
    // test.
    try {
      scene.Update();
    } catch (const engine::ContentError& e) {
      return e.what();
    }
    if (startup._factorySystem) {
      units = startup._factorySystem->unitMap.size();
      items = startup._factorySystem->itemMap.size();
      if (inspect) inspect(*startup._factorySystem);
    }
    return "";
  }

  fs::path root;
  engine::SpriteLibrary sprites;
  // Counts from the last successful Start(); a failed one leaves them as they were.
  size_t units = 0, items = 0;
};

// One fault in one definition file. The error line must contain both named and message, as
// fragments and not as the whole text.
struct Breakage {
  const char* what;
  const char* file;     // below defs/
  const char* text;     // written to the file; nullptr removes it
  const char* named;    // the file (or the missing id) the line must name
  const char* message;  // and what it must say
};

// A definition's name is its file name without folders, so units/more/bee.json clashes with
// units/bee.json. Its kind, not its folder, decides whether it is a unit or an item: a bow in
// units/needle.json clashes with the item needle. Units and items have separate names, as slime is
// both. Positions in the messages count from 0, so items[20] is the 21st listed item.
const Breakage kBreakages[] = {
    {"not JSON", "units/bee.json", "{\"kind\": \"bot\",", "units/bee.json", "not valid JSON"},
    {"a number too large for a double", "units/bee.json",
     "{\"kind\": \"bot\", \"template\": \"bee\", \"dmgUp\": 1e400}", "units/bee.json",
     "dmgUp: number overflow parsing '1e400'"},
    {"not an object", "items/skin.json", "[1, 2]", "items/skin.json", "a JSON object"},
    {"no kind", "items/fish.json", "{\"icon\": \"icon_fish\"}", "items/fish.json", "kind: missing"},
    {"unknown kind", "items/fish.json", "{\"kind\": \"spear\"}", "items/fish.json",
     "\"spear\" is not a definition kind"},
    {"field of the wrong type", "units/slime.json",
     "{\"kind\": \"bot\", \"template\": \"slime\", \"dmgUp\": \"lots\"}", "units/slime.json",
     "dmgUp: expected a whole number"},
    {"unknown field", "items/tool_bee.json", "{\"kind\": \"sword\", \"dmgup\": 3}",
     "items/tool_bee.json", "dmgup: unknown field"},
    {"icon that is no sprite", "items/bass.json", "{\"kind\": \"armor\", \"icon\": \"icon_bas\"}",
     "items/bass.json", "icon: no sprite named \"icon_bas\""},
    {"unit without a template", "units/hopper.json", "{\"kind\": \"bot\"}", "units/hopper.json",
     "template: missing"},
    {"template that is no figure", "units/hopper.json",
     "{\"kind\": \"bot\", \"template\": \"hoppr\"}", "units/hopper.json",
     "template: no figure named \"hoppr\""},
    {"two units of one name", "units/more/bee.json", "{\"kind\": \"bot\", \"template\": \"bee\"}",
     "units/more/bee.json", "a second unit definition \"bee\""},
    {"an item where its name is taken", "units/needle.json", "{\"kind\": \"bow\"}",
     "units/needle.json", "a second item definition \"needle\""},
    {"no hero", "units/player.json", nullptr, "\"player\"", "no unit definition"},
    {"a hero of the wrong kind", "units/player.json",
     "{\"kind\": \"bot\", \"template\": \"player\"}", "units/player.json",
     "must be of kind player"},
    {"a missing monster kind", "units/hedgehog_dark.json", nullptr,
     "rosters.json] monsters[8] \"hedgehog_dark\"", "no unit definition has this id"},
    {"a monster of the wrong kind", "units/man.json",
     "{\"kind\": \"player\", \"template\": \"man\"}", "monsters[0] \"man\"", "must be of kind bot"},
    {"no monster weapon", "items/MonSword.json", nullptr, "\"MonSword\"", "no item definition"},
    {"a monster weapon that is armour", "items/MonSword.json", "{\"kind\": \"armor\"}",
     "items/MonSword.json", "must be a sword or a bow"},
    {"a missing listed item", "items/bow_stone.json", nullptr, "items[20] \"bow_stone\"",
     "no item definition has this id"},
};

// The 10 units are the nine monster kinds and the hero; the 25 items are the 24 listed ones and
// the monsters' weapon, MonSword.
TEST_F(ContentCopyTest, OurDefinitionsStartAndAnAuthorAddsKindsByAddingFiles) {
  ASSERT_EQ(Start(), "");
  EXPECT_EQ(units, 10u);
  EXPECT_EQ(items, 25u);
  // Neither new file is on a roster, and one lies in a subfolder: the loader searches the folders
  // below defs and accepts unlisted definitions.
  Write("units/dragons/dragon.json", R"({"kind": "bot", "template": "hedgehog", "dmgUp": 50})");
  Write("items/tool_gold.json", R"({"kind": "sword", "icon": "icon_tool_stone", "dmg": 9})");
  ASSERT_EQ(Start(), "");
  EXPECT_EQ(units, 11u);
  EXPECT_EQ(items, 26u);
}

TEST_F(ContentCopyTest, EachBreakageStopsStartUpWithOneLineNamingTheFile) {
  for (const Breakage& b : kBreakages) {
    SCOPED_TRACE(b.what);
    // Restores the whole folder for each row, since a fault left from the row before could be
    // reported in place of this one.
    fs::remove_all(root / "defs");
    fs::copy(testing::kContent / "defs", root / "defs", fs::copy_options::recursive);
    if (b.text)
      Write(b.file, b.text);
    else
      Remove(b.file);
    const std::string line = Start();
    EXPECT_NE(line.find(b.named), std::string::npos) << line;
    EXPECT_NE(line.find(b.message), std::string::npos) << line;
    // The message must stay on one line, even when it quotes a parser's own error text.
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  }
}

// Builds the list by hand: man and bee give ["man", "bee"], and no ids give []. A length above 1
// means an entry already follows the bracket, so a comma is due. Ids are not escaped and must not
// contain quotes or backslashes.
std::string JsonList(const std::vector<std::string>& ids) {
  std::string out = "[";
  for (const std::string& id : ids)
    out += (out.size() > 1 ? ", \"" : "\"") + id + "\"";
  return out + "]";
}

// Writes all three keys even when a list is empty, because a missing key is itself a fault.
std::string RosterText(const Rosters& r) {
  return "{\"monsters\": " + JsonList(r.monsters) + ", \"items\": " + JsonList(r.items) +
         ", \"companions\": " + JsonList(r.companions) + "}";
}

TEST_F(ContentCopyTest, ANewMonsterAndItemNeedTheirFilesAndARosterLineAndAreBalanced) {
  // What an author adds: two definitions (on existing art) and a line in each list.
  Write("units/wolf.json", R"({"kind": "bot", "template": "hedgehog", "dmgUp": 50, "hp": 3})");
  Write("items/tool_wolf.json", R"({"kind": "sword", "icon": "icon_tool_stone", "dmg": 9})");
  Rosters rosters = testing::TodaysRosters();
  // The wolf goes into both lists because a companion must also be a monster.
  rosters.monsters.push_back("wolf");
  rosters.companions.push_back("wolf");
  rosters.items.push_back("tool_wolf");
  Write("rosters.json", RosterText(rosters));

  ASSERT_EQ(Start([](FactorySystem& factory) {
              // The shop lists the hero's items in roster order, at the price of their place:
              // the 25th costs twice the 24th, and strikes as the next step of the curve.
              ASSERT_EQ(factory.itemIds.size(), 25u);
              EXPECT_EQ(factory.itemIds.back(), "tool_wolf");
              const ItemSo& skin = *factory.OriginalItemSo("skin");
              const auto& wolfTool = dynamic_cast<SwordSo&>(*factory.OriginalItemSo("tool_wolf"));
              // The 24th item costs 838860800, so this one costs 1677721600, which still fits a
              // 32-bit int.
              EXPECT_EQ(wolfTool.buyPrice, 2 * skin.buyPrice);
              EXPECT_EQ(wolfTool.buyWalletId, WalletId::gold);
              EXPECT_EQ(wolfTool.upPrice, 2 * skin.upPrice);
              const auto& fish = dynamic_cast<SwordSo&>(*factory.OriginalItemSo("fish"));
              EXPECT_GT(wolfTool.dmg, fish.dmg) << "not the file's 9";
              // Walks the same curve as the balance, without depending on its result. It starts at
              // 5 for the first place, and 24 steps add 5 * (1 + ... + 24) = 1500, so the 25th
              // place has index 1505 and the expected damage is 15050.
              const FactorySystem::UnitBalancer at25 = [] {
                FactorySystem::UnitBalancer b(5, 5);
                for (int i = 0; i < 24; ++i)
                  b.DoStep();  // every listed item is a weapon or armour
                return b;
              }();
              EXPECT_EQ(wolfTool.dmg, at25.Add(100) / 10);

              // The tenth kind joins the dungeons' pool when the portal level allows ten kinds.
              factory.portalLevel = 180;
              // At level 180 nine kinds are allowed, so the wolf, last on the list, is still left
              // out; one level more lets it in.
              EXPECT_EQ(factory.mobIds(), testing::TodaysRosters().monsters);
              factory.portalLevel = 181;
              ASSERT_EQ(factory.mobIds().size(), 10u);
              EXPECT_EQ(factory.mobIds().back(), "wolf");

              // Balanced like its neighbours, not the file's numbers nor the defaults.
              const UnitSo& wolf = *factory.OriginalUnitSo("wolf");
              EXPECT_EQ(wolf.hp, 100);
              EXPECT_EQ(wolf.hpUp, 10);
              EXPECT_EQ(wolf.dmg, 10);
              // The file's 50 divided by ten. This is the one number of the file that still shows
              // after balancing; its hp of 3 is replaced.
              EXPECT_EQ(wolf.dmgUp, 5);
              EXPECT_EQ(wolf.lootStart, 1);

              ASSERT_TRUE(factory.germons->Contains("wolf"));
              const auto& record = factory.germons->At("wolf");
              EXPECT_EQ(record->kills(), 0);
              // The companion record reads its stats from a status, so this checks that the record
              // was made from balanced numbers and not from the file's.
              EXPECT_EQ(record->so->status.GetStat(StatId::dmg)->add, 10);
              EXPECT_EQ(record->so->status.GetStat(StatId::dmg)->addUp, 5);
            }),
            "");
}

// One fault in rosters.json, given either as a change to valid lists or as a complete text. The
// text form is for faults that a Rosters value cannot express, such as a missing key or a number
// among the ids.
struct RosterFault {
  const char* what;
  std::function<void(Rosters&)> change;  // applied to today's lists, when there is no text
  const char* text;                      // the whole file instead
  const char* message;                   // after "[<root>/defs/rosters.json] "
};

// Today's lists hold nine monsters and 24 items, so an appended entry is reported as monsters[9]
// or items[24]. Dropping the last monster leaves hedgehog_dark behind as companions[8]. The row
// without monsters clears the companions as well, because they would otherwise be a second fault
// in the same file. An id may stand in both lists, as bee does; it is a duplicate only within one.
const RosterFault kRosterFaults[] = {
    {"an unknown monster", [](Rosters& r) { r.monsters.insert(r.monsters.begin() + 3, "wolf"); },
     nullptr, "monsters[3] \"wolf\": no unit definition has this id"},
    {"an unknown item", [](Rosters& r) { r.items[3] = "sword_2"; }, nullptr,
     "items[3] \"sword_2\": no item definition has this id"},
    {"an item among the monsters", [](Rosters& r) { r.monsters.push_back("tool_bee"); }, nullptr,
     "monsters[9] \"tool_bee\": an item, not a monster; no unit definition has this id"},
    {"a unit among the items", [](Rosters& r) { r.items.push_back("hamster"); }, nullptr,
     "items[24] \"hamster\": a unit, not an item; no item definition has this id"},
    {"the hero as a monster", [](Rosters& r) { r.monsters.push_back("player"); }, nullptr,
     "monsters[9] \"player\": must be of kind bot ("},
    {"the monsters' weapon for sale", [](Rosters& r) { r.items.push_back("MonSword"); }, nullptr,
     "items[24] \"MonSword\": the monsters' weapon is not for sale"},
    {"an item twice", [](Rosters& r) { r.items.push_back("bee"); }, nullptr,
     "items[24] \"bee\": listed twice; the first is items[7]"},
    {"a monster twice", [](Rosters& r) { r.monsters[4] = "man"; }, nullptr,
     "monsters[4] \"man\": listed twice; the first is monsters[0]"},
    {"a companion of no monster kind", [](Rosters& r) { r.monsters.pop_back(); }, nullptr,
     "companions[8] \"hedgehog_dark\": not in monsters"},
    {"no monsters", [](Rosters& r) { r.monsters.clear(), r.companions.clear(); }, nullptr,
     "monsters: empty; the dungeons need at least one monster kind"},
    {"a missing list",
     {},
     R"({"monsters": ["man"], "items": []})",
     "companions: missing; expected a list of ids"},
    {"a list that is no list",
     {},
     R"({"monsters": "man", "items": [], "companions": []})",
     "monsters: expected a list of ids, got \"man\""},
    {"an entry that is no id",
     {},
     R"({"monsters": ["man", 7], "items": [], "companions": []})",
     "monsters[1]: expected an id (a text), got 7"},
    {"an unknown key",
     {},
     R"({"monsters": ["man"], "items": [], "companions": [], "bosses": []})",
     "bosses: unknown key; expected monsters, items and companions"},
    {"not JSON", {}, R"({"monsters": [)", "not valid JSON"},
};

TEST_F(ContentCopyTest, EachRosterFaultStopsStartUpWithOneLineNamingTheEntry) {
  const std::string prefix = "[" + (root / "defs" / "rosters.json").string() + "] ";
  for (const RosterFault& f : kRosterFaults) {
    SCOPED_TRACE(f.what);
    Rosters rosters = testing::TodaysRosters();
    // Rows with a text leave the function empty, and calling an empty std::function throws.
    if (f.change) f.change(rosters);
    // Replaces the whole file, so nothing carries over between rows and the folder needs no fresh
    // copy.
    Write("rosters.json", f.text ? f.text : RosterText(rosters));
    const std::string line = Start();
    // rfind with position 0 matches only at the start, so the line must begin with the roster
    // file's path in brackets.
    EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
    EXPECT_NE(line.find(f.message), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  }
  // With no file there is no entry to name, but the line must still begin with the same path.
  Remove("rosters.json");
  EXPECT_EQ(Start().rfind(prefix, 0), 0u) << "a missing rosters file is named";
}

TEST_F(ContentCopyTest, AMissingDefinitionsFolderIsNamed) {
  // The content folder itself stays, so the error has to name the defs folder inside it.
  fs::remove_all(root / "defs");
  const std::string line = Start();
  EXPECT_NE(line.find((root / "defs").string()), std::string::npos) << line;
  EXPECT_NE(line.find("folder is missing"), std::string::npos) << line;
}

}  // namespace
}  // namespace game
