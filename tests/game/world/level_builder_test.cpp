/*
 * Turns Tiled maps, written as JSON text, into a Level inside a scene and checks the result. Prop
 * writes one property, SpawnerJson an object made of such properties, and Map the whole document,
 * which Build parses and passes to BuildLevel with the sprites of the content folder. Sound maps
 * are checked for what was wired together; broken ones have to throw a ContentError that names the
 * map and the faulty place. Only the last test reads maps from disk; the others give the parser a
 * path that merely serves as the name.
 */
#include "game/world/level_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/content_error.h"
#include "engine/render/sprite_atlas.h"
#include "engine/scene/scene.h"
#include "engine/tilemap/tiled_map.h"
#include "support/temp_path.h"

namespace game::testing {
namespace {

// A 4 x 3 map: land on the bottom row, a wall at its left end, water above; an embedded tileset
// of two tiles cut from the tile sheet; and the spawners given, as JSON objects.
std::string Map(const std::string& spawners, const std::string& layers = "land,walls,water",
                const std::string& wallSprite = "tile_wall") {
  // The wall tile is cut at 51,0, which is where the sprite tile_wall lies. Passing another name
  // as wallSprite makes the cut and the sprite disagree, which the builder has to report.
  std::string out = R"({"type":"map","orientation":"orthogonal","infinite":false,
    "width":4,"height":3,"tilewidth":16,"tileheight":16,
    "properties":[{"name":"isDungeon","type":"bool","value":true},
                  {"name":"level","type":"int","value":7}],
    "tilesets":[{"firstgid":1,"name":"tiles","tilewidth":16,"tileheight":16,"tilecount":2,
      "columns":0,"tiles":[
        {"id":0,"image":"../sprites/tiles.png","imagewidth":256,"imageheight":16,
         "x":0,"y":0,"width":16,"height":16,"type":"land",
         "properties":[{"name":"sprite","value":"tile_land_0"}]},
        {"id":1,"image":"../sprites/tiles.png","imagewidth":256,"imageheight":16,
         "x":51,"y":0,"width":16,"height":16,"type":"wall",
         "properties":[{"name":"sprite","value":")" +
                    wallSprite + R"("}]}]}],
    "layers":[)";
  // Rows are listed from the top down, so the last four numbers are the bottom row, cell y = 0.
  // The closing comma is always right, because the spawner layer follows.
  const auto tileLayer = [](const std::string& name, const std::string& data) {
    return R"({"type":"tilelayer","name":")" + name + R"(","width":4,"height":3,"data":[)" + data +
           "]},";
  };
  // The list is only searched for each name, so its order does not matter, and leaving a name out
  // drops that layer from the map.
  if (layers.find("land") != std::string::npos)
    out += tileLayer("land", "0,0,0,0, 0,0,0,0, 1,1,1,1");
  if (layers.find("walls") != std::string::npos)
    out += tileLayer("walls", "0,0,0,0, 0,0,0,0, 2,0,0,0");
  // The layer exists but is empty, and the tileset has no tile of type water, so a level built
  // from this map has a water layer and no water tile.
  if (layers.find("water") != std::string::npos)
    out += tileLayer("water", "0,0,0,0, 0,0,0,0, 0,0,0,0");
  out += R"({"type":"objectgroup","name":"spawners","objects":[)" + spawners + "]}]}";
  return out;
}

// Every spawner gets the same point, which the crowding cases rely on. Pixels count down from the
// top and cells count up from the bottom, so 24,40 becomes x = 24 / 16 = 1.5 and y = 3 - 40 / 16 =
// 0.5. The properties are pasted in as they come and must already be joined by commas.
std::string SpawnerJson(int id, const std::string& name, const std::string& props,
                        const std::string& cls = "Spawner") {
  return R"({"id":)" + std::to_string(id) + R"(,"name":")" + name + R"(","type":")" + cls +
         R"(","point":true,"x":24,"y":40,"properties":[)" + props + "]}";
}

// The value goes in unquoted: a string has to bring its own quotation marks, while numbers and
// booleans are written bare.
std::string Prop(const std::string& name, const std::string& type, const std::string& value) {
  return R"({"name":")" + name + R"(","type":")" + type + R"(","value":)" + value + "}";
}

class LevelBuilderTest : public ::testing::Test {
 protected:
  // The macro has to be a string literal, because it is joined to the folder name at compile time.
  LevelBuilderTest() { sprites.LoadFolder(PACKWARDEN_CONTENT "/sprites", nullptr); }

  BuiltLevel Build(const std::string& json) {
    // The map stands in maps/ of a content folder: its tiles name ../sprites/tiles.png.
    return BuildLevel(scene, engine::ParseTiledMap(json, "maps/test.tmj", "."), sprites);
  }

  engine::SpriteLibrary sprites;
  engine::Scene scene;
};

TEST_F(LevelBuilderTest, SpawnersAreChildrenAtTheirPlaceWithTheirPropertiesAndTheLevelIsWired) {
  // Only the required unit id is given, so the checks on this spawner show the defaults of
  // everything else.
  const std::string hero = SpawnerJson(1, "home", Prop("unitId", "string", R"("player")"));
  // Each optional property differs from its default here, and the blanks around the minion ids
  // have to be trimmed away.
  const std::string pack =
      SpawnerJson(2, "camp",
                  Prop("unitId", "string", R"("slime")") + "," + Prop("minionsCount", "int", "4") +
                      "," + Prop("minionIds", "string", R"(" slime , bee,hopper")") + "," +
                      Prop("radius", "float", "2.5") + "," + Prop("canRespawn", "bool", "true"));
  const BuiltLevel built = Build(Map(hero + "," + pack));
  const Level& level = built.level;
  EXPECT_EQ(level.gameObject().name, "test");
  EXPECT_EQ(level.mapFile, "maps/test.tmj");
  EXPECT_TRUE(level.isDungeon);
  EXPECT_EQ(level.level, 7);
  ASSERT_TRUE(level.landSource && level.walls && level.waterSource);
  EXPECT_EQ(level.landSource->gameObject().name, "land");
  EXPECT_EQ(level.walls->usedCellCount(), 1);
  EXPECT_FALSE(level.fog) << "the map has no fog layer";
  ASSERT_TRUE(level.landTile && level.wallTile);
  EXPECT_EQ(level.landTile->type, "land");
  EXPECT_EQ(level.landSource->GetTile({2, 0, 0}), level.landTile) << "one shared tile";
  EXPECT_EQ(level.waterTile, nullptr);

  ASSERT_EQ(level.spawners.size(), 2u) << "collected when the level woke";
  // The level lists its spawners in the order of the map's objects, so the hero's comes first.
  const Spawner& h = *level.spawners[0];
  const Spawner& s = *level.spawners[1];
  ASSERT_NE(built.heroSpawner, nullptr);
  EXPECT_EQ(built.heroSpawner, &h.gameObject());
  EXPECT_EQ(h.name(), "home");
  EXPECT_EQ(h.minionsCount, 1) << "left out: the default";
  EXPECT_EQ(h.minionIds, (std::vector<std::string>{"man", "hamster"}));
  EXPECT_EQ(h.radius, 30.0f);
  EXPECT_FALSE(h.canRespawn);
  EXPECT_EQ(s.name(), "camp");
  EXPECT_EQ(s.gameObject().parent(), &level.gameObject());
  // Pixels (24, 40) from the top-left of a 3-row map of 16-pixel tiles.
  EXPECT_EQ(s.transform().position(), (engine::Vec3{1.5f, 0.5f, 0}));
  EXPECT_EQ(s.unitId, "slime");
  EXPECT_EQ(s.minionsCount, 4);
  EXPECT_EQ(s.minionIds, (std::vector<std::string>{"slime", "bee", "hopper"}));
  EXPECT_EQ(s.radius, 2.5f);
  EXPECT_TRUE(s.canRespawn);
  // No property of the map sets this, so it shows the spawner's own default.
  EXPECT_TRUE(s.startSpawn);
}

// A missing hero spawner is not an error. The pointer is null instead, so whoever uses it has to
// check.
TEST_F(LevelBuilderTest, AMapWithoutAHeroSpawnerBuildsWithoutOne) {
  EXPECT_EQ(Build(Map(SpawnerJson(1, "camp", Prop("unitId", "string", R"("man")")))).heroSpawner,
            nullptr);
}

// n spawners of `minions` minions each.
std::string Spawners(std::size_t n, int minions) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    if (i != 0) out += ',';
    // Names count from s0 and ids from 1. The error about crowded packs names s0 as the place.
    out += SpawnerJson(static_cast<int>(i + 1), std::string("s").append(std::to_string(i)),
                       Prop("unitId", "string", R"("man")") + "," +
                           Prop("minionsCount", "int", std::to_string(minions)));
  }
  return out;
}

TEST_F(LevelBuilderTest, BrokenMapsAreContentErrorsNamingTheMapAndTheObject) {
  const std::string unit = Prop("unitId", "string", R"("man")");
  // Integer division gives 25000 / 1001 = 24, as a full spawner makes 1000 minions and a leader.
  // One spawner more makes 25 * 1001 = 25025 units, just over the limit, with far fewer spawners
  // than the limit of 5000.
  const std::size_t crowd = static_cast<std::size_t>(kMaxLevelUnits / (kMaxMinionsPerSpawner + 1));
  // Each row breaks one rule in a map that is otherwise sound. In the crowding row two packs of
  // 601 units share a point, and 1202 * 1202 / 2 gives the 722402 pairs of the message. The rows
  // over the spawner and unit limits share one point too, so those limits have to be reported
  // before the crowding.
  const struct {
    const char* what;
    std::string json;
    std::string expected;  // part of the message after the file name
  } cases[] = {
      {"no walls layer", Map("", "land,water"), "layers: the tile layer \"walls\" is missing"},
      {"another class", Map(SpawnerJson(1, "box", unit, "Chest")),
       "layers[spawners].objects[box]: class \"Chest\" is not \"Spawner\""},
      {"no name", Map(SpawnerJson(1, "", unit)), "layers[spawners].objects[id=1]: a spawner needs"},
      {"no unit id", Map(SpawnerJson(1, "camp", Prop("radius", "float", "3"))),
       "layers[spawners].objects[camp].unitId: missing"},
      {"mistyped", Map(SpawnerJson(1, "camp", unit + "," + Prop("radius", "string", R"("far")"))),
       "layers[spawners].objects[camp].radius: expected a property of type float"},
      {"misspelt", Map(SpawnerJson(1, "camp", unit + "," + Prop("minionCount", "int", "2"))),
       "layers[spawners].objects[camp].minionCount: is not a spawner property"},
      {"empty minion id",
       Map(SpawnerJson(1, "camp", unit + "," + Prop("minionIds", "string", R"("man,,bee")"))),
       "layers[spawners].objects[camp].minionIds: has an empty id"},
      {"negative count",
       Map(SpawnerJson(1, "camp", unit + "," + Prop("minionsCount", "int", "-1"))),
       "layers[spawners].objects[camp].minionsCount: must not be negative"},
      // Bounds that no level comes near: a million minions, or a hundred thousand spawners, took
      // gigabytes before the first frame.
      {"too many minions",
       Map(SpawnerJson(1, "camp", unit + "," + Prop("minionsCount", "int", "1001"))),
       "layers[spawners].objects[camp].minionsCount: 1001 is more than the 1000 minions a spawner "
       "may have"},
      {"too wide a wander",
       Map(SpawnerJson(1, "camp", unit + "," + Prop("radius", "float", "256.5"))),
       "layers[spawners].objects[camp].radius: must be at most 256"},
      {"too many spawners", Map(Spawners(kMaxSpawners + 1, 0)),
       "layers[spawners].objects: 5001 spawners is more than the 5000 a level may have"},
      {"too many units", Map(Spawners(crowd + 1, kMaxMinionsPerSpawner)),
       "layers[spawners].objects: the spawners make more than the 25000 leaders and minions a "
       "level may have"},
      // Packs made on top of each other touch all at once: five thousand in one place took
      // gigabytes of physics, however few the spawners.
      {"packs on top of each other", Map(Spawners(2, 600)),
       "layers[spawners].objects: the packs start too crowded: 722402 pairs of leaders and "
       "minions within 4 units of each other, more than the 600000 a level may start with; the "
       "most crowded place is at s0, with 1202 units"},
      {"two heroes",
       Map(SpawnerJson(1, "a", Prop("unitId", "string", R"("player")")) + "," +
           SpawnerJson(2, "b", Prop("unitId", "string", R"("player")"))),
       "layers[spawners].objects[b]: a second spawner of the hero"},
      {"tile cut off its sprite", Map("", "land,walls,water", "tile_water"),
       "tilesets[0].tiles[id=1].properties.sprite: tile 1 is cut at 51,0 16x16 but sprite "
       "\"tile_water\" is at 68,0 16x16"},
      {"unknown sprite", Map("", "land,walls,water", "tile_lava"),
       "sprite: no sprite is named \"tile_lava\""},
  };
  for (const auto& c : cases) {
    try {
      Build(c.json);
      // Records the failure without leaving the test, so the remaining rows still run. An
      // exception of another type is not caught here and fails the test.
      ADD_FAILURE() << c.what << ": built";
    } catch (const engine::ContentError& e) {
      const std::string message = e.what();
      // The file name has to open the message in brackets, while the expected part may stand
      // anywhere in it.
      EXPECT_TRUE(message.starts_with("[maps/test.tmj] ")) << c.what << ": " << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << ": " << message;
    }
  }
}

// The limit itself is allowed: 1000 minions build, 1001 do not. Counted like the crowded packs
// above, 1001 units in one place make about 501000 pairs, still under the 600000 allowed.
TEST_F(LevelBuilderTest, TheLargestPackBuilds) {
  const BuiltLevel built = Build(Map(Spawners(1, kMaxMinionsPerSpawner)));
  const Spawner* s = built.level.gameObject().GetBehaviourInChildren<Spawner>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->minionsCount, 1000);
}

TEST_F(LevelBuilderTest, AnUnreadableMapFileIsAContentErrorNamingIt) {
  const std::filesystem::path dir = testsupport::TempPath("pw_world_maps");
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "cut.tmj";
  // Cutting the text after 120 characters leaves the JSON unclosed. The stream is a temporary that
  // closes at the end of the statement, so the file is fully written before it is read.
  std::ofstream(file) << Map("").substr(0, 120);
  // Two ways to fail have to end in the same kind of error: a file that opens but does not parse,
  // and one that does not exist.
  for (const std::filesystem::path& path : {file, dir / "missing.tmj"}) {
    try {
      BuildLevelFromMap(scene, path, sprites);
      ADD_FAILURE() << path << " built";
    } catch (const engine::ContentError& e) {
      // The message has to give the path with forward slashes, which is what generic_string
      // produces on every platform.
      EXPECT_NE(std::string(e.what()).find(path.generic_string()), std::string::npos) << e.what();
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace game::testing
