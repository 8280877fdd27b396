/*
 * Checks the loading of tile maps from JSON: what a good map turns into, and how a faulty one is
 * refused. The first tests share one example map, loaded once, and compare its tilesets, layers,
 * objects and properties with values worked out by hand. The fault cases start from a small valid
 * document, break one thing in it, parse it from memory and catch a ContentError, whose text must
 * give the file, the key and the reason. The last group writes maps and tilesets to a temporary
 * folder, because paths between files and links can only be tested on disk.
 */
#include "engine/tilemap/tiled_map.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/tilemap/printers.h"
#include "support/temp_path.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::HasSubstr;

// Expected paths are built from this folder and compared in generic_string() form, with forward
// slashes on every platform.
const fs::path kData = PW_TILEMAP_DATA;

// The one line an author reads: "[file] key: what is wrong".
void ExpectNames(const ContentError& e, const std::string& file, const std::string& key) {
  // The closing "] " and ": " pin the whole key, so a message for "width" cannot pass for
  // "tilewidth" or "layers[land].width". The reason after the colon is left to the caller to
  // match.
  EXPECT_THAT(e.what(), testing::StartsWith("[" + file + "] " + key + ": "));
}

// The example is loaded once for the suite, not once per test, so a test must not depend on
// changing it.
class ExampleMap : public testing::Test {
 protected:
  // Assigned before the first test of the suite runs. Until then map_ is a default-constructed
  // TiledMap.
  static void SetUpTestSuite() { map_ = LoadTiledMap(kData / "example.tmj"); }
  static inline TiledMap map_;
  // A new fixture object is made for each test, and each binds this const reference to the one
  // shared map, so a test that tries to modify it does not compile.
  const TiledMap& map = map_;
};

// Tilesets keep the order of the file. Find takes a tile's local id, counted within its tileset,
// while firstGid is where that tileset begins in the map's global ids.
TEST_F(ExampleMap, ReadsSizesAndTilesetsFromTheMapAndFromTheTsjFile) {
  EXPECT_EQ(map.file, (kData / "example.tmj").generic_string());
  EXPECT_EQ(map.width, 4);
  EXPECT_EQ(map.height, 3);
  EXPECT_EQ(map.tileWidth, 16);
  EXPECT_EQ(map.tileHeight, 16);
  EXPECT_TRUE(map.properties.Require<bool>("isDungeon"));
  EXPECT_EQ(map.properties.Require<int>("level"), 3);

  // ASSERT, not EXPECT: the lines below index into the vector, so a wrong count has to end the
  // test here.
  ASSERT_EQ(map.tilesets.size(), 3u);
  const TilesetDef& props = map.tilesets[0];
  EXPECT_EQ(props.name, "props");
  EXPECT_EQ(props.firstGid, 1);
  // Four tiles from global id 1 take up ids 1 to 4, which is why the next tileset starts at 5.
  EXPECT_EQ(props.tiles.size(), 4u);
  EXPECT_EQ(props.Find(3)->type, "healer");
  EXPECT_EQ(props.Find(3)->sprite,
            (TileFrame{(kData / "props.png").generic_string(), 16, 16, 16, 16}));

  const TilesetDef& terrain = map.tilesets[1];
  EXPECT_EQ(terrain.name, "terrain");
  EXPECT_EQ(terrain.firstGid, 5);
  // The tileset has a file of its own, unlike the map's path checked above, and its image path
  // below is built from the same folder.
  EXPECT_EQ(terrain.file, (kData / "terrain.tsj").generic_string());
  // Six tiles have local ids 0 to 5. Tile 4 is in column 1 of row 1, so the sheet is three columns
  // wide (1 * 3 + 1), and its x and y are both 1 + 1 * (16 + 2) = 19.
  ASSERT_EQ(terrain.tiles.size(), 6u);
  // Tile 4 is column 1 of row 1: one pixel of margin, two of spacing.
  EXPECT_EQ(terrain.Find(4)->sprite,
            (TileFrame{(kData / "terrain.png").generic_string(), 19, 19, 16, 16}));
  EXPECT_EQ(terrain.Find(0)->type, "land");
  EXPECT_EQ(terrain.Find(1)->type, "wall") << "the editor's 1.9 writes the class as \"class\"";
  EXPECT_TRUE(terrain.Find(0)->properties.Require<bool>("walkable"));
  // An id past the last tile gives a null pointer, not an exception, so a caller has to test the
  // result before using it.
  EXPECT_EQ(terrain.Find(6), nullptr);

  const TilesetDef& markers = map.tilesets[2];
  EXPECT_EQ(markers.tiles.size(), 2u) << "a collection keeps its ids, gaps and all";
  // Here the frame begins at (0, 0) of the tile's own image and is 8x8, not the map's 16x16: tiles
  // in a collection need not have the map's tile size.
  EXPECT_EQ(markers.Find(5)->sprite,
            (TileFrame{(kData / "icons/flag.png").generic_string(), 0, 0, 8, 8}));
  // Two tiles are stored, so position 1 exists but id 1 does not. The lookup has to go by id and
  // not by position.
  EXPECT_EQ(markers.Find(1), nullptr);
}

// LayerTile holds the index of the tileset, the local tile id and the three flips. At takes column
// and row counted from the top left, as the editor does, and CellAt turns the same pair into a
// world cell.
TEST_F(ExampleMap, DecodesTileLayersWithFlipFlagsStripped) {
  ASSERT_EQ(map.tileLayers.size(), 3u);
  // The pointer is dereferenced unchecked, so the example has to keep a tile layer of this name.
  // The same goes for the other lookups by name in these tests.
  const TileLayer& land = *map.FindTileLayer("land");
  EXPECT_EQ(land.order, 0);
  EXPECT_EQ(land.At(0, 0), (LayerTile{1, 0, {}}));
  EXPECT_TRUE(land.At(1, 1).empty());
  // Global id 6 falls in the tileset that starts at 5, index 1, and 6 - 5 = 1 is the local id.
  EXPECT_EQ(land.At(3, 2), (LayerTile{1, 1, {}})) << "gid 6 is terrain's tile 1";
  // The row is flipped against the map's height: row 0 of 3 becomes y = 3 - 1 - 0 = 2, and row 2
  // below becomes y = 0.
  EXPECT_EQ(land.CellAt(0, 0), (Vec3Int{0, 2, 0})) << "the editor's top row is the highest y";
  EXPECT_EQ(land.CellAt(3, 2), (Vec3Int{3, 0, 0}));

  const TileLayer& walls = *map.FindTileLayer("walls");
  EXPECT_EQ(walls.order, 1);
  EXPECT_TRUE(walls.properties.Require<bool>("collides"));
  // The flips travel in the high bits of the global id. They are taken off before the tileset is
  // looked up, so these three cells are still tile 1 of tileset 1, as the unflipped one at (3, 2)
  // is.
  EXPECT_EQ(walls.At(0, 0), (LayerTile{1, 1, {true, false, false}}));
  EXPECT_EQ(walls.At(3, 0), (LayerTile{1, 1, {false, true, true}}));
  EXPECT_EQ(walls.At(0, 2), (LayerTile{1, 1, {false, false, true}}));
  EXPECT_EQ(walls.At(3, 2), (LayerTile{1, 1, {}}));

  const TileLayer& fog = *map.FindTileLayer("fog");
  EXPECT_FALSE(fog.visible);
  EXPECT_FLOAT_EQ(fog.opacity, 0.5f);
  // Each colour byte is divided by 255, so half-transparent red has alpha 128 / 255, about 0.502.
  // The test does the same division in float, which lets it compare exactly.
  EXPECT_EQ(fog.tint, (Color{1, 0, 0, 128 / 255.0f}));
  EXPECT_EQ(map.FindTileLayer("spawners"), nullptr) << "an object layer is not a tile layer";
}

// World units are tiles: pixels divided by 16. The file's y runs down from the top and the world's
// runs up from the bottom, so y is taken from the map's height of 3 * 16 = 48 px.
TEST_F(ExampleMap, PlacesObjectsInWorldUnitsWithYUp) {
  ASSERT_EQ(map.objectLayers.size(), 2u);
  const ObjectLayer& spawners = *map.FindObjectLayer("spawners");
  // Tile and object layers are kept in separate lists but numbered in one sequence: land is 0,
  // walls 1 and this layer 3. That number is what restores the file's order across the two lists.
  EXPECT_EQ(spawners.order, 3);
  EXPECT_EQ(spawners.properties.Require<std::string>("kind"), "packs") << "type left out: string";
  ASSERT_EQ(spawners.objects.size(), 3u);

  // A rectangle 32x16 px whose top-left is at (16, 8) px on a map 48 px high.
  const TiledObject& spawner = *spawners.Find("spawner_slime");
  EXPECT_EQ(spawner.id, 1);
  EXPECT_EQ(spawner.type, "spawner");
  // The position is the bottom-left corner: x = 16 / 16 = 1 and y = (48 - 8 - 16) / 16 = 1.5. The
  // rectangle's own height is subtracted because the file gives its top edge.
  EXPECT_EQ(spawner.position, (Vec2{1, 1.5f}));
  EXPECT_EQ(spawner.size, (Vec2{2, 1}));
  // Half the size is added to the corner: (1 + 2 / 2, 1.5 + 1 / 2) = (2, 2).
  EXPECT_EQ(spawner.center(), (Vec2{2, 2}));
  EXPECT_TRUE(spawner.tile.empty());

  const TiledObject& portal = *spawners.Find("portal");
  EXPECT_TRUE(portal.point);
  EXPECT_EQ(portal.type, "portal");
  // A point has no height to subtract, only the flip: 1.5 units up is 24 px from the bottom of 48.
  EXPECT_EQ(portal.position, (Vec2{2.5f, 1.5f}));
  EXPECT_EQ(portal.size, (Vec2{}));

  // A tile object's (x, y) is its bottom-left corner: (0, 48) px is the world origin.
  const TiledObject& marker = *spawners.Find("marker");
  // No height is subtracted here, unlike for a rectangle: (48 - 48) / 16 = 0. Treating it as a
  // rectangle would put it at y = -0.5, one object height too low.
  EXPECT_EQ(marker.position, (Vec2{0, 0}));
  EXPECT_EQ(marker.size, (Vec2{0.5f, 0.5f}));
  // An object's tile goes through the same split as a layer cell: tileset index 2, local tile 5,
  // and the flip kept apart from the id.
  EXPECT_EQ(marker.tile, (LayerTile{2, 5, {true, false, false}}));
  EXPECT_FALSE(marker.visible);

  const TiledObject& enter = map.FindObjectLayer("enter")->objects.at(0);
  EXPECT_EQ(enter.name, "enterPoint");
  EXPECT_EQ(enter.position, (Vec2{0.5f, 0.5f}));
}

// Each property carries the type declared in the file, and Require and Get check the type asked
// for against it.
TEST_F(ExampleMap, ReadsTypedCustomProperties) {
  const Properties& p = map.FindObjectLayer("spawners")->Find("spawner_slime")->properties;
  // items is a list in the order of the file, so the position tested below means something.
  ASSERT_EQ(p.items.size(), 7u);
  EXPECT_EQ(p.items[0].name, "unitId") << "file order";
  EXPECT_EQ(p.Require<std::string>("unitId"), "slime");
  EXPECT_FLOAT_EQ(p.Require<float>("radius"), 5.5f);
  EXPECT_EQ(p.Require<int>("minionsCount"), 3);
  // Widening goes one way only: an int may be read as a float, while the next test shows a float
  // refused as an int.
  EXPECT_FLOAT_EQ(p.Require<float>("minionsCount"), 3.0f) << "an int reads as a float";
  EXPECT_FALSE(p.Require<bool>("canRespawn"));
  EXPECT_EQ(p.Require<Color>("tint"), (Color{0, 1, 0, 1})) << "#AARRGGBB";
  EXPECT_EQ(p.Find("icon")->type, PropertyType::File);
  EXPECT_EQ(p.Require<std::string>("icon"), "icons/slime.png") << "a file as written";
  // A reference to another object is a type of its own around the object's id, here the portal's
  // 2.
  EXPECT_EQ(p.Require<ObjectRef>("portal"), ObjectRef{2});
  // The fallback covers an absent property only. One that is present with another type still
  // throws, even when a fallback is given.
  EXPECT_EQ(p.Get<int>("level", 7), 7) << "absent: the fallback";
}

// The Properties object remembers where it came from, so a mistake made by game code long after
// loading is still traced to the layer by name, the object by id and the property.
TEST_F(ExampleMap, ReadingAPropertyAsAnotherTypeNamesTheFileAndTheProperty) {
  const Properties& p = map.FindObjectLayer("spawners")->Find("spawner_slime")->properties;
  const std::string prefix = "[" + map.file + "] layers[spawners].objects[id=1].properties.";
  try {
    (void)p.Get<int>("radius", 0);
    // FAIL returns from the test, so it is reached only when nothing was thrown. An exception of
    // another type passes the handler and gtest reports it as a failure.
    FAIL() << "a float read as an int";
  } catch (const ContentError& e) {
    // The whole message is compared here, while the fault cases below match only its start and a
    // part of the reason.
    EXPECT_EQ(std::string(e.what()),
              prefix + "radius: expected a property of type int, found type float");
  }
  try {
    (void)p.Require<std::string>("unitKind");
    FAIL() << "a missing required property";
  } catch (const ContentError& e) {
    EXPECT_EQ(std::string(e.what()),
              prefix + "unitKind: missing (a property of type string is required)");
  }
}

// A small valid map that each error case breaks in one place.
json ValidMap() {
  // Each call parses a new document, so a case may damage its copy freely. The 32x32 image holds 2
  // x 2 tiles of 16 px, ids 1 to 4, and the layer uses each id once; a change to the tileset's
  // range therefore shows up in the layer data.
  return json::parse(R"({
    "type": "map", "orientation": "orthogonal", "infinite": false,
    "width": 2, "height": 2, "tilewidth": 16, "tileheight": 16,
    "tilesets": [{"firstgid": 1, "name": "t", "image": "t.png", "imagewidth": 32, "imageheight": 32, "tilewidth": 16,
                  "tileheight": 16, "tilecount": 4, "columns": 2}],
    "layers": [
      {"id": 1, "name": "land", "type": "tilelayer", "width": 2, "height": 2, "data": [1, 2, 3, 4]},
      {"id": 2, "name": "spawners", "type": "objectgroup", "objects": [
        {"id": 7, "name": "s", "x": 0, "y": 0, "width": 16, "height": 16,
         "properties": [{"name": "radius", "type": "float", "value": 5}]}]}
    ]})");
}

// One way to break the valid map and the message that must come of it.
struct ErrorCase {
  // Becomes the end of the test's name, so it has to be unique and made of letters, digits and
  // underscores.
  std::string name;
  // Edits the document in place, before it is turned into text and parsed.
  std::function<void(json&)> breakIt;
  // The exact key between "[file] " and ": ". Layers appear in it by name, or by index when they
  // have none, and objects by id.
  std::string key;
  std::string says;  // a part of the message
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of ErrorCase.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << c.name;
}

// Returns a reference into the document, so edits through it change m. It is good only while the
// layers array is not resized.
json& Land(json& m) {
  return m["layers"][0];
}
json& Spawner(json& m) {
  return m["layers"][1]["objects"][0];
}

// Empty: it only carries the parameter to the test.
class BrokenMap : public testing::TestWithParam<ErrorCase> {};

// Proves the starting point. If the unbroken map failed to load, a case could pass or fail for a
// reason other than its own edit. The suite has its own name because gtest does not let TEST share
// a suite with a fixture.
TEST(BrokenMapBase, TheUnbrokenMapLoads) {
  const TiledMap map = ParseTiledMap(ValidMap().dump(), "maps/inline.tmj");
  // Column 1 of row 1 is the last of the four cells, global id 4, and 4 - 1 = 3 is the local id.
  EXPECT_EQ(map.tileLayers.at(0).At(1, 1), (LayerTile{0, 3, {}}));
  // The document writes the value as 5, without a fraction, and its declared type makes it a float
  // all the same.
  EXPECT_EQ(map.objectLayers.at(0).objects.at(0).properties.Require<float>("radius"), 5.0f);
}

// Runs once per case: copy, break, parse, compare. The text is parsed from memory, and the path
// given is used for messages and for resolving the files the map names.
TEST_P(BrokenMap, NamesTheFileAndTheKey) {
  const ErrorCase& c = GetParam();
  json doc = ValidMap();
  c.breakIt(doc);
  try {
    (void)ParseTiledMap(doc.dump(), "maps/inline.tmj");
    FAIL() << "accepted";
  } catch (const ContentError& e) {
    // The key must match in full, the reason only in part, so wording around the tested phrase can
    // change without touching the table.
    ExpectNames(e, "maps/inline.tmj", c.key);
    EXPECT_THAT(e.what(), HasSubstr(c.says));
  }
}

// Each case breaks one rule, so the fault reported first is the one meant. For the image bounds, 3
// columns of 16 px need 48 of the 32 px there are, and 2147483647 is the largest 32-bit int, so
// that adding anything to it in that type would overflow.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenMap,
    testing::Values(
        ErrorCase{"missing_width", [](json& m) { m.erase("width"); }, "width", "missing"},
        // A tileset's counts are bounded by its image before any tile is made, in arithmetic
        // that cannot overflow.
        ErrorCase{"huge_tilecount", [](json& m) { m["tilesets"][0]["tilecount"] = 2000000000; },
                  "tilesets[0].tilecount", "2000000000 tiles do not fit in the image's 2 rows"},
        ErrorCase{"columns_wider_than_the_image", [](json& m) { m["tilesets"][0]["columns"] = 3; },
                  "tilesets[0].columns",
                  "3 columns of 16-pixel tiles do not fit in the 32-pixel-wide image"},
        ErrorCase{"overflowing_spacing", [](json& m) { m["tilesets"][0]["spacing"] = 2147483647; },
                  "tilesets[0].columns", "do not fit"},
        ErrorCase{"overflowing_tile_width",
                  [](json& m) {
                    // Two such columns and the gap between them come to 3 * 2147483647 =
                    // 6442450941 px, far outside a 32-bit int. A sum that wrapped round could look
                    // small enough to fit the image.
                    m["tilesets"][0]["tilewidth"] = 2147483647;
                    m["tilesets"][0]["spacing"] = 2147483647;
                  },
                  "tilesets[0].columns", "do not fit"},
        ErrorCase{"overflowing_margin", [](json& m) { m["tilesets"][0]["margin"] = 2147483647; },
                  "tilesets[0].columns", "do not fit"},
        ErrorCase{"negative_margin", [](json& m) { m["tilesets"][0]["margin"] = -16; },
                  "tilesets[0].margin", "must not be negative"},
        ErrorCase{"image_without_its_size", [](json& m) { m["tilesets"][0].erase("imagewidth"); },
                  "tilesets[0].imagewidth", "missing"},
        ErrorCase{"mistyped_height", [](json& m) { m["height"] = "2"; }, "height",
                  "expected an integer, found a string"},
        ErrorCase{"zero_tile_size", [](json& m) { m["tilewidth"] = 0; }, "tilewidth",
                  "greater than 0"},
        ErrorCase{"not_a_map", [](json& m) { m["type"] = "tileset"; }, "type", "\"tileset\""},
        ErrorCase{"infinite", [](json& m) { m["infinite"] = true; }, "infinite", "infinite"},
        ErrorCase{"isometric", [](json& m) { m["orientation"] = "isometric"; }, "orientation",
                  "isometric"},
        ErrorCase{"missing_layers", [](json& m) { m.erase("layers"); }, "layers", "missing"},
        ErrorCase{"unnamed_layer", [](json& m) { Land(m).erase("name"); }, "layers[0].name",
                  "missing"},
        ErrorCase{"two_layers_one_name", [](json& m) { m["layers"][1]["name"] = "land"; },
                  "layers[land].name", "another layer"},
        ErrorCase{"group_layer", [](json& m) { m["layers"][1]["type"] = "group"; },
                  "layers[spawners].type", "not supported"},
        ErrorCase{"unknown_layer_type", [](json& m) { Land(m)["type"] = "tiles"; },
                  "layers[land].type", "unknown layer type"},
        ErrorCase{"base64_layer_cut_short",
                  [](json& m) {
                    // Sixteen base64 characters without padding carry 16 * 6 / 8 = 12 bytes, and
                    // four tiles of 4 bytes each need 16.
                    Land(m)["encoding"] = "base64";
                    Land(m)["data"] = "AQAAAAIAAAADAAAA";
                  },
                  "layers[land].data", "holds 12 bytes, the layer's 4 tiles need 16"},
        ErrorCase{"base64_data_without_encoding", [](json& m) { Land(m)["data"] = "AQAAAA=="; },
                  "layers[land].data", "expected an array, found a string"},
        ErrorCase{"compressed_csv_layer", [](json& m) { Land(m)["compression"] = "zlib"; },
                  "layers[land].compression", "CSV layer data cannot be compressed"},
        ErrorCase{"unknown_encoding", [](json& m) { Land(m)["encoding"] = "base85"; },
                  "layers[land].encoding", "\"base85\" is not a layer format; use csv or base64"},
        ErrorCase{"unknown_compression",
                  [](json& m) {
                    // The data is also too short for four tiles, yet the message has to be about
                    // the compression: its name is judged before the length of the data.
                    Land(m)["encoding"] = "base64";
                    Land(m)["compression"] = "lzma";
                    Land(m)["data"] = "AQAAAA==";
                  },
                  "layers[land].compression", "\"lzma\" is not a compression"},
        ErrorCase{"zlib_layer_not_zlib",
                  [](json& m) {
                    // These 24 characters, two of them padding, carry 16 bytes, just what four
                    // uncompressed tiles need. The length is therefore right, and only the claim
                    // to be zlib is wrong.
                    Land(m)["encoding"] = "base64";
                    Land(m)["compression"] = "zlib";
                    Land(m)["data"] = "AQAAAAIAAAADAAAABAAAAA==";
                  },
                  "layers[land].data", "is not valid zlib data"},
        ErrorCase{"chunked_layer", [](json& m) { Land(m)["chunks"] = json::array(); },
                  "layers[land].chunks", "infinite"},
        ErrorCase{"layer_of_another_size", [](json& m) { Land(m)["width"] = 3; },
                  "layers[land].width", "differs from the map's 2x2"},
        ErrorCase{"short_data", [](json& m) { Land(m)["data"].erase(3); }, "layers[land].data",
                  "has 3 tiles"},
        ErrorCase{"gid_out_of_range", [](json& m) { Land(m)["data"][2] = 5; },
                  "layers[land].data[2]", "out of range"},
        ErrorCase{"gid_of_no_tileset",
                  [](json& m) { m["tilesets"][0]["firstgid"] = 3; },  // ids 1 and 2 now orphans
                  "layers[land].data[0]", "belongs to no tileset"},
        ErrorCase{"flipped_gid_out_of_range", [](json& m) { Land(m)["data"][1] = 0x80000000u + 9; },
                  "layers[land].data[1]", "tile id 9 is out of range"},
        ErrorCase{"negative_gid", [](json& m) { Land(m)["data"][0] = -1; }, "layers[land].data[0]",
                  "tile id"},
        ErrorCase{"tileset_without_tile_size",
                  [](json& m) { m["tilesets"][0].erase("tileheight"); }, "tilesets[0].tileheight",
                  "missing"},
        ErrorCase{"tileset_sharing_a_first_id",
                  [](json& m) { m["tilesets"].push_back(m["tilesets"][0]); },
                  "tilesets[1].firstgid", "another tileset"},
        ErrorCase{"missing_tsx",
                  [](json& m) {
                    // Replaces the whole embedded tileset with a reference. The source is resolved
                    // against the folder of the map's path, so t.tsx is looked for as maps/t.tsx,
                    // which must not exist where the tests run.
                    m["tilesets"][0] = {{"firstgid", 1}, {"source", "t.tsx"}};
                  },
                  "tilesets[0].source", "cannot read \"maps/t.tsx\""},
        ErrorCase{"missing_tsj",
                  [](json& m) {
                    m["tilesets"][0] = {{"firstgid", 1}, {"source", "none.tsj"}};
                  },
                  "tilesets[0].source", "cannot read \"maps/none.tsj\""},
        // Bounds that no level comes near, so that no map can make start-up take gigabytes.
        ErrorCase{"map_too_wide", [](json& m) { m["width"] = kMaxMapSide + 1; }, "width",
                  "1025 tiles is more than the 1024 a map may have"},
        ErrorCase{"map_too_tall", [](json& m) { m["height"] = kMaxMapSide + 1; }, "height",
                  "1025 tiles is more than the 1024"},
        ErrorCase{"too_many_objects",
                  [](json& m) {
                    // A reference, so the loop below grows the array inside the document itself.
                    json& objects = m["layers"][1]["objects"];
                    // Stops at kMaxMapObjects + 1, the smallest count that is refused. With < the
                    // map would hold exactly the limit and test nothing.
                    while (objects.size() <= kMaxMapObjects)
                      objects.push_back(objects[0]);
                  },
                  "layers[spawners].objects", "more than the 10000 objects a map may have"},
        // Every file a map names lies inside the content folder.
        ErrorCase{"absolute_tileset_source",
                  [](json& m) {
                    // The complaint is about the path and not about reading it, so the case gives
                    // the same result whether or not such a file exists.
                    m["tilesets"][0] = {{"firstgid", 1}, {"source", "/etc/passwd.tsj"}};
                  },
                  "tilesets[0].source", "\"/etc/passwd.tsj\" is an absolute path"},
        ErrorCase{"tileset_source_out_of_the_folder",
                  [](json& m) {
                    // The first ../ leaves maps/ and the second leaves the folder above it. The
                    // next case makes the same climb from behind "sub/..", which cancels out, so
                    // looking only at how a path begins would miss it.
                    m["tilesets"][0] = {{"firstgid", 1}, {"source", "../../etc/t.tsj"}};
                  },
                  "tilesets[0].source", "\"../../etc/t.tsj\" leads out of the content folder"},
        ErrorCase{"tileset_image_out_of_the_folder",
                  [](json& m) { m["tilesets"][0]["image"] = "sub/../../../etc/passwd"; },
                  "tilesets[0].image", "leads out of the content folder"},
        ErrorCase{
            "collection_tile_image_absolute",
            [](json& m) {
              // Without an image of its own the tileset becomes a collection, where each tile
              // names an image. Those paths have to obey the same rule, and the key gives the tile
              // by id.
              json& ts = m["tilesets"][0];
              ts.erase("image");
              ts["tiles"] = json::parse(
                  R"([{"id": 0, "image": "/dev/zero", "imagewidth": 16, "imageheight": 16}])");
            },
            "tilesets[0].tiles[id=0].image", "\"/dev/zero\" is an absolute path"},
        ErrorCase{"object_without_position", [](json& m) { Spawner(m).erase("y"); },
                  "layers[spawners].objects[id=7].y", "missing"},
        ErrorCase{"polygon", [](json& m) { Spawner(m)["polygon"] = json::array(); },
                  "layers[spawners].objects[id=7].polygon", "not supported"},
        ErrorCase{"rotated_object", [](json& m) { Spawner(m)["rotation"] = 90; },
                  "layers[spawners].objects[id=7].rotation", "not supported"},
        ErrorCase{"template_object", [](json& m) { Spawner(m)["template"] = "s.tj"; },
                  "layers[spawners].objects[id=7].template", "not supported"},
        ErrorCase{"mistyped_property_value",
                  [](json& m) { Spawner(m)["properties"][0]["value"] = "far"; },
                  "layers[spawners].objects[id=7].properties.radius",
                  "float property: expected a number, found a string"},
        ErrorCase{"unknown_property_type",
                  [](json& m) { Spawner(m)["properties"][0]["type"] = "vector"; },
                  "layers[spawners].objects[id=7].properties.radius", "\"vector\""},
        ErrorCase{"class_property",
                  [](json& m) {
                    Spawner(m)["properties"][0] = {
                        {"name", "stats"}, {"type", "class"}, {"value", json::object()}};
                  },
                  "layers[spawners].objects[id=7].properties.stats", "class properties"},
        ErrorCase{"bad_colour",
                  [](json& m) {
                    // The outer braces make an array and the ones inside it an object of three
                    // pairs, so this is a list with one property.
                    Land(m)["properties"] = {{{"name", "c"}, {"type", "color"}, {"value", "#12"}}};
                  },
                  "layers[land].properties.c", "not a colour"},
        ErrorCase{"property_twice",
                  [](json& m) { Spawner(m)["properties"].push_back(Spawner(m)["properties"][0]); },
                  "layers[spawners].objects[id=7].properties.radius", "twice"},
        ErrorCase{"properties_as_an_object",
                  [](json& m) {
                    // A single pair in double braces becomes the object {"level": 1}, not an
                    // array, which is the very mistake this case needs.
                    m["properties"] = {{"level", 1}};
                  },
                  "properties", "expected an array, found an object"}),
    [](const auto& test) { return test.param.name; });

// Text that does not parse has no element to point at, so the key is the word json and the
// parser's position is passed on in the message.
TEST(BrokenMapText, UnreadableJsonNamesTheFile) {
  try {
    (void)ParseTiledMap(R"({"width": 2,)", "maps/cut.tmj");
    FAIL() << "accepted";
  } catch (const ContentError& e) {
    ExpectNames(e, "maps/cut.tmj", "json");
    EXPECT_THAT(e.what(), HasSubstr("line 1"));
  }
  // A map that cannot be opened throws the same type as one with bad content, so a caller needs
  // one handler for both.
  EXPECT_THROW((void)LoadTiledMap(kData / "no_such_map.tmj"), ContentError);
}

// External tilesets are files: these cases write theirs beside a map in a folder of their own.
class ExternalTileset : public testing::Test {
 protected:
  // The running test's name goes into the path, so tests of this fixture do not meet in one
  // folder. It is set when the fixture is constructed, before SetUp uses it.
  fs::path dir = testsupport::TempPath(
      std::string("pw_tilemap_") + testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(dir); }
  // Runs after a failed ASSERT too, so no files are left for the next run.
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::string& name, const std::string& text) {
    // The unnamed stream is closed at the end of the statement, so the text is on disk before a
    // loader opens the file. It makes no folders: one named in the path has to exist already.
    std::ofstream(dir / name) << text;
  }
  // Puts a valid map beside the given tileset and loads the pair from disk. The map's layer uses
  // ids 1 to 4, so the tileset needs at least four tiles to be accepted.
  TiledMap LoadWith(const std::string& tsjText) {
    Write("set.tsj", tsjText);
    json m = ValidMap();
    m["tilesets"][0] = {{"firstgid", 1}, {"source", "set.tsj"}};
    Write("map.tmj", m.dump());
    return LoadTiledMap(dir / "map.tmj");
  }
};

// The map, the tileset and the image lie in three different folders, which tells apart a path
// taken from the tileset file and one taken from the map.
TEST_F(ExternalTileset, ItsImagesAreRelativeToTheTilesetFile) {
  fs::create_directories(dir / "sets");
  Write(
      "sets/set.tsj",
      R"({"type": "tileset", "name": "t", "image": "../art/t.png", "imagewidth": 32, "imageheight": 32,
    "tilewidth": 16, "tileheight": 16, "tilecount": 4, "columns": 2})");
  json m = ValidMap();
  m["tilesets"][0] = {{"firstgid", 1}, {"source", "sets/set.tsj"}};
  Write("map.tmj", m.dump());
  const TiledMap map = LoadTiledMap(dir / "map.tmj");
  // From sets/, "../art/t.png" leads to art/t.png beside the map; taken from the map's folder it
  // would leave dir altogether. No image is ever written here, so loading does not need the image
  // file to exist.
  EXPECT_EQ(map.tilesets[0].Find(3)->sprite.image, (dir / "art/t.png").generic_string());
  EXPECT_EQ(map.tilesets[0].file, (dir / "sets/set.tsj").generic_string());
}

// The content folder is where a map's paths must stay: ../ within it is fine, out of it (or out
// through a link) is not, and neither is a file that is not a regular one.
TEST_F(ExternalTileset, WhatItNamesStaysInTheContentFolder) {
  fs::create_directories(dir / "content/maps");
  fs::create_directories(dir / "content/sprites");
  // A directory with the name of a tileset: it exists and lies in the right place, but it is no
  // regular file.
  fs::create_directories(dir / "content/maps/folder.tsj");
  // A complete tileset with the four tiles the map needs, so nothing but its place outside
  // content/ can be the reason for a refusal.
  Write("outside.tsj", R"({"type": "tileset", "name": "t", "image": "t.png", "imagewidth": 32,
    "imageheight": 32, "tilewidth": 16, "tileheight": 16, "tilecount": 4, "columns": 2})");
  // The link itself lies inside content/ and only its target is outside, so comparing the written
  // path with the folder is not enough to catch it.
  fs::create_symlink(dir / "outside.tsj", dir / "content/maps/link.tsj");
  // Passes the content folder explicitly, one level above the map's own folder. That is what makes
  // room for a ../ that is allowed.
  const auto load = [&](const json& tileset) {
    json m = ValidMap();
    m["tilesets"][0] = tileset;
    Write("content/maps/map.tmj", m.dump());
    return LoadTiledMap(dir / "content/maps/map.tmj", dir / "content");
  };
  // Copies the tileset out of the temporary document; a reference into it would dangle after this
  // statement.
  json image = ValidMap()["tilesets"][0];
  image["image"] = "../sprites/t.png";
  // From content/maps, one ../ leads to content, so the image stays inside and the path comes back
  // with the ../ resolved.
  EXPECT_EQ(load(image).tilesets[0].Find(0)->sprite.image,
            (dir / "content/sprites/t.png").generic_string());
  const std::string map = (dir / "content/maps/map.tmj").generic_string();
  const struct {
    json tileset;
    std::string says;
  } cases[] = {
      {{{"firstgid", 1}, {"source", "../../outside.tsj"}}, "leads out of the content folder"},
      {{{"firstgid", 1}, {"source", "link.tsj"}}, "leads out of the content folder (by a link)"},
      {{{"firstgid", 1}, {"source", "folder.tsj"}}, "\"folder.tsj\" is not a regular file"},
  };
  for (const auto& c : cases) {
    try {
      (void)load(c.tileset);
      // ADD_FAILURE, unlike FAIL, does not return, so one accepted path does not hide the result
      // of the cases after it.
      ADD_FAILURE() << c.tileset.dump() << " was read";
    } catch (const ContentError& e) {
      // The fault lies in the reference and not in the file it leads to, so the map and its source
      // key are named.
      ExpectNames(e, map, "tilesets[0].source");
      EXPECT_THAT(e.what(), HasSubstr(c.says));
    }
  }
}

// In a file of its own the tileset is the root, so the key is plain "tilecount", without the
// "tilesets[0]." that an embedded one has.
TEST_F(ExternalTileset, AnErrorInsideItNamesTheTilesetFile) {
  try {
    (void)LoadWith(
        R"({"type": "tileset", "name": "t", "image": "t.png", "imagewidth": 32, "imageheight": 32,
      "tilewidth": 16, "tileheight": 16, "tilecount": "four", "columns": 2})");
    FAIL() << "accepted";
  } catch (const ContentError& e) {
    ExpectNames(e, (dir / "set.tsj").generic_string(), "tilecount");
  }
  try {
    (void)LoadWith(R"({"type": "tileset", "name": )");
    FAIL() << "accepted";
  } catch (const ContentError& e) {
    ExpectNames(e, (dir / "set.tsj").generic_string(), "json");
  }
}

// The tileset is valid by itself, and only together with the map does it fall short. Two tiles
// from id 1 cover ids 1 and 2, so the first cell without a tile is index 2, which holds id 3.
TEST_F(ExternalTileset, TooFewTilesForTheMapIsAGidOutOfRange) {
  try {
    (void)LoadWith(
        R"({"type": "tileset", "name": "small", "image": "t.png", "imagewidth": 32, "imageheight": 32,
      "tilewidth": 16, "tileheight": 16, "tilecount": 2, "columns": 2})");
    FAIL() << "accepted";
  } catch (const ContentError& e) {
    ExpectNames(e, (dir / "map.tmj").generic_string(), "layers[land].data[2]");  // the map holds it
    EXPECT_THAT(e.what(), HasSubstr("tileset \"small\""));
  }
}

}  // namespace
}  // namespace engine
