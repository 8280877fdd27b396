#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/content_error.h"
#include "factory_fixture.h"
#include "game/factory/unit_templates.h"
#include "game/interface/scene_refs.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// A copy of our definitions in which a test breaks something, started in a bare frame that has
// only the factory, with our sprites and figures.
class ContentCopyTest : public ::testing::Test {
 protected:
  ContentCopyTest()
      : root(fs::path(::testing::TempDir()) /
             ("pw_defs_" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))) {
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(testing::kContent / "defs", root / "defs", fs::copy_options::recursive);
    sprites.LoadFolder(testing::kContent / "sprites", nullptr);
  }
  ~ContentCopyTest() override { fs::remove_all(root); }

  void Write(const std::string& file, const std::string& text) const {
    fs::create_directories((root / "defs" / file).parent_path());
    std::ofstream(root / "defs" / file) << text;
  }
  void Remove(const std::string& file) const { fs::remove(root / "defs" / file); }

  /// Starts the frame on the copy; the content error's line, or empty when it started.
  std::string Start() {
    engine::Scene scene;
    engine::GameObject& frame = scene.CreateObject("EcsStartup");
    auto& startup = frame.AddBehaviour<EcsStartup>([](EcsStartup& s) {
      s.systems->Register<SceneRefs>(*s.gameObject().GetBehaviour<SceneRefs>());
      s._factorySystem = &s.AddInject(std::make_unique<FactorySystem>());
    });
    auto& refs = frame.AddBehaviour<SceneRefs>();
    refs.contentFolder = root;
    refs.sprites = sprites;
    refs.unitTemplates = KeepUnitTemplates(scene, testing::kContent, sprites);
    try {
      scene.Update();
    } catch (const engine::ContentError& e) {
      return e.what();
    }
    if (startup._factorySystem) {
      units = startup._factorySystem->unitMap.size();
      items = startup._factorySystem->itemMap.size();
    }
    return "";
  }

  fs::path root;
  engine::SpriteLibrary sprites;
  size_t units = 0, items = 0;
};

struct Breakage {
  const char* what;
  const char* file;     // below defs/
  const char* text;     // written to the file; nullptr removes it
  const char* named;    // the file (or the missing id) the line must name
  const char* message;  // and what it must say
};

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
    {"a missing monster kind", "units/hedgehog_dark.json", nullptr, "\"hedgehog_dark\"",
     "no unit definition"},
    {"a monster of the wrong kind", "units/man.json",
     "{\"kind\": \"player\", \"template\": \"man\"}", "units/man.json", "must be of kind bot"},
    {"no monster weapon", "items/MonSword.json", nullptr, "\"MonSword\"", "no item definition"},
    {"a monster weapon that is armour", "items/MonSword.json", "{\"kind\": \"armor\"}",
     "items/MonSword.json", "must be a sword or a bow"},
    {"a missing listed item", "items/bow_stone.json", nullptr, "\"bow_stone\"",
     "no item definition"},
};

TEST_F(ContentCopyTest, OurDefinitionsStartAndAnAuthorAddsKindsByAddingFiles) {
  ASSERT_EQ(Start(), "");
  EXPECT_EQ(units, 10u);
  EXPECT_EQ(items, 25u);
  Write("units/dragons/dragon.json", R"({"kind": "bot", "template": "hedgehog", "dmgUp": 50})");
  Write("items/tool_gold.json", R"({"kind": "sword", "icon": "icon_tool_stone", "dmg": 9})");
  ASSERT_EQ(Start(), "");
  EXPECT_EQ(units, 11u);
  EXPECT_EQ(items, 26u);
}

TEST_F(ContentCopyTest, EachBreakageStopsStartUpWithOneLineNamingTheFile) {
  for (const Breakage& b : kBreakages) {
    SCOPED_TRACE(b.what);
    fs::remove_all(root / "defs");
    fs::copy(testing::kContent / "defs", root / "defs", fs::copy_options::recursive);
    if (b.text)
      Write(b.file, b.text);
    else
      Remove(b.file);
    const std::string line = Start();
    EXPECT_NE(line.find(b.named), std::string::npos) << line;
    EXPECT_NE(line.find(b.message), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  }
}

TEST_F(ContentCopyTest, AMissingDefinitionsFolderIsNamed) {
  fs::remove_all(root / "defs");
  const std::string line = Start();
  EXPECT_NE(line.find((root / "defs").string()), std::string::npos) << line;
  EXPECT_NE(line.find("folder is missing"), std::string::npos) << line;
}

}  // namespace
}  // namespace game
