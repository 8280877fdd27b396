// Maps and tilesets in the editor's XML format (.tmx, .tsx): the same world as their JSON twins,
// every layer format, and every fault named by file and element.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/content_error.h"
#include "engine/tilemap/layer_data.h"
#include "engine/tilemap/tiled_map.h"
#include "support/temp_path.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// "[file] ", as every fault begins; appended, since GCC 12 at -O3 takes a literal put before
// a temporary string for an overlapping copy.
std::string Named(const fs::path& file) {
  std::string s = "[";
  s += file.generic_string();
  s += "] ";
  return s;
}
using testing::HasSubstr;

const fs::path kData = PW_TILEMAP_DATA;
const fs::path kContent = PW_CONTENT;

// What the game takes from a map, whichever file it came from: everything but the file names
// and the keys that messages use.
void ExpectSameProperties(const Properties& a, const Properties& b, const std::string& where) {
  // Sizes first, since the loop indexes both lists. ASSERT leaves only this helper, and the caller
  // goes on with its other comparisons.
  ASSERT_EQ(a.items.size(), b.items.size()) << where;
  // Compared position by position, so both formats have to keep the properties in the same order,
  // too.
  for (std::size_t i = 0; i < a.items.size(); ++i) {
    EXPECT_EQ(a.items[i].name, b.items[i].name) << where;
    EXPECT_EQ(a.items[i].type, b.items[i].type) << where << " " << a.items[i].name;
    // The values are compared inside EXPECT_TRUE, so a failure shows the place and the property's
    // name but not the two values.
    EXPECT_TRUE(a.items[i].value == b.items[i].value) << where << " " << a.items[i].name;
  }
}

// Compares two loaded maps field by field, in the order map, tilesets, tile layers, object layers.
// Each list's size is asserted before it is indexed, and a mismatch there ends the comparison,
// since pairs after it would mean nothing.
void ExpectSameWorld(const TiledMap& a, const TiledMap& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.tileWidth, b.tileWidth);
  EXPECT_EQ(a.tileHeight, b.tileHeight);
  ExpectSameProperties(a.properties, b.properties, "map");
  ASSERT_EQ(a.tilesets.size(), b.tilesets.size());
  for (std::size_t i = 0; i < a.tilesets.size(); ++i) {
    const TilesetDef &x = a.tilesets[i], &y = b.tilesets[i];
    EXPECT_EQ(x.name, y.name);
    EXPECT_EQ(x.firstGid, y.firstGid);
    EXPECT_EQ(x.tileWidth, y.tileWidth);
    EXPECT_EQ(x.tileHeight, y.tileHeight);
    ExpectSameProperties(x.properties, y.properties, "tileset " + x.name);
    ASSERT_EQ(x.tiles.size(), y.tiles.size()) << x.name;
    // With equal sizes, finding each id of x in y is enough to show that both tilesets hold the
    // same set of ids, gaps included.
    for (const auto& [id, tile] : x.tiles) {
      const TileDef* other = y.Find(id);
      // ASSERT, because the next lines dereference the pointer.
      ASSERT_NE(other, nullptr) << x.name << " tile " << id;
      EXPECT_EQ(tile.sprite, other->sprite) << x.name << " tile " << id;
      EXPECT_EQ(tile.type, other->type) << x.name << " tile " << id;
      ExpectSameProperties(tile.properties, other->properties, "tile " + std::to_string(id));
    }
  }
  ASSERT_EQ(a.tileLayers.size(), b.tileLayers.size());
  for (std::size_t i = 0; i < a.tileLayers.size(); ++i) {
    const TileLayer &x = a.tileLayers[i], &y = b.tileLayers[i];
    EXPECT_EQ(x.name, y.name);
    EXPECT_EQ(x.id, y.id);
    EXPECT_EQ(x.order, y.order);
    EXPECT_EQ(x.visible, y.visible) << x.name;
    // Exact equality on floats is meant: both readers have to turn the same written number into
    // the same value.
    EXPECT_EQ(x.opacity, y.opacity) << x.name;
    EXPECT_EQ(x.tint, y.tint) << x.name;
    // All cells at once, flips included; a failure gives the layer's name and not the cell.
    EXPECT_TRUE(x.tiles == y.tiles) << x.name;
    ExpectSameProperties(x.properties, y.properties, "layer " + x.name);
  }
  ASSERT_EQ(a.objectLayers.size(), b.objectLayers.size());
  for (std::size_t i = 0; i < a.objectLayers.size(); ++i) {
    const ObjectLayer &x = a.objectLayers[i], &y = b.objectLayers[i];
    EXPECT_EQ(x.name, y.name);
    EXPECT_EQ(x.order, y.order);
    EXPECT_EQ(x.visible, y.visible);
    ExpectSameProperties(x.properties, y.properties, "layer " + x.name);
    ASSERT_EQ(x.objects.size(), y.objects.size()) << x.name;
    for (std::size_t j = 0; j < x.objects.size(); ++j) {
      const TiledObject &o = x.objects[j], &p = y.objects[j];
      const std::string where = x.name + " object " + std::to_string(o.id);
      EXPECT_EQ(o.id, p.id) << where;
      EXPECT_EQ(o.name, p.name) << where;
      EXPECT_EQ(o.type, p.type) << where;
      EXPECT_EQ(o.position, p.position) << where;
      EXPECT_EQ(o.size, p.size) << where;
      EXPECT_EQ(o.point, p.point) << where;
      EXPECT_EQ(o.ellipse, p.ellipse) << where;
      EXPECT_EQ(o.visible, p.visible) << where;
      EXPECT_EQ(o.tile, p.tile) << where;
      ExpectSameProperties(o.properties, p.properties, where);
    }
  }
}

// Each test works in a maps folder inside a content folder of its own, and passes the outer one to
// the loader as the limit for paths.
class TiledXmlTest : public testing::Test {
 protected:
  void SetUp() override { fs::create_directories(maps); }
  void TearDown() override { fs::remove_all(dir); }

  // The copy may get another name, which lets one fixture file stand in for several maps.
  void Copy(const fs::path& from, const std::string& name) {
    fs::copy_file(from, maps / name, fs::copy_options::overwrite_existing);
  }
  // Binary mode keeps line ends as written, so lines and columns in parser messages are the same
  // on every platform. An existing file is replaced.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(maps / name, std::ios::binary) << text;
  }
  // Returns the whole message, or "loaded" when the map was accepted, so a test can compare with
  // one EXPECT_EQ and a failure shows what happened instead. Exceptions of other types pass
  // through.
  std::string Refusal(const std::string& name) {
    try {
      (void)LoadTiledMap(maps / name, dir);
    } catch (const ContentError& e) {
      return e.what();
    }
    return "loaded";
  }

  // Has to be declared before maps, which is built from it: members are initialised in the order
  // of declaration.
  fs::path dir = testsupport::TempPath("pw_tiled_xml");
  fs::path maps = dir / "maps";
};

// The shipped maps and their twins made by packwarden-tmx (the home map's layers in CSV,
// base64, zlib, gzip and zstd, its tileset a .tsx; the dungeon's in zstd with the .tsj tileset),
// side by side in one folder so that every path they name leads to the same file.
TEST_F(TiledXmlTest, TheTwinsOfTheShippedMapsAreTheSameWorld) {
  for (const char* name : {"home.tmj", "dungeon.tmj", "tiles.tsj"})
    Copy(kContent / "maps" / name, name);
  for (const char* name : {"home.tmx", "dungeon.tmx", "tiles.tsx"})
    Copy(kData / "twins" / name, name);
  for (const char* map : {"home", "dungeon"}) {
    SCOPED_TRACE(map);
    // The extension is written out, because both twins lie in this folder and a bare name would be
    // refused as ambiguous.
    const TiledMap json = LoadTiledMap(maps / (std::string(map) + ".tmj"), dir);
    const TiledMap xml = LoadTiledMap(maps / (std::string(map) + ".tmx"), dir);
    EXPECT_EQ(xml.file, (maps / (std::string(map) + ".tmx")).generic_string());
    ExpectSameWorld(json, xml);
  }
  // The XML map has to have read the .tsx and not the .tsj copied beside it, which would give the
  // same tiles.
  EXPECT_EQ(LoadTiledMap(maps / "home.tmx", dir).tilesets[0].file,
            (maps / "tiles.tsx").generic_string());
}

// The test map, with embedded tilesets of both kinds, flipped tiles, a tint, every property
// type and point, ellipse and tile objects.
TEST_F(TiledXmlTest, TheTwinOfTheTestMapIsTheSameMap) {
  Copy(kData / "example.tmj", "example.tmj");
  Copy(kData / "terrain.tsj", "terrain.tsj");
  Copy(kData / "twins" / "example.tmx", "example.tmx");
  Copy(kData / "twins" / "terrain.tsx", "terrain.tsx");
  ExpectSameWorld(LoadTiledMap(maps / "example.tmj", dir), LoadTiledMap(maps / "example.tmx", dir));
}

// A map as the editor saves it: zlib layers, defaults left out, a text property in the
// element's content, a point object.
TEST_F(TiledXmlTest, AMapSavedByTheEditorWithZlibLayersLoads) {
  // An XML map with a JSON tileset: the format of each file is settled by itself, not by the file
  // that names it.
  Copy(kData / "editor_zlib.tmx", "editor.tmx");
  Copy(kData / "terrain.tsj", "terrain.tsj");
  // The name has no extension here, and the loader finds the .tmx.
  const TiledMap map = LoadTiledMap(maps / "editor", dir);
  EXPECT_EQ(map.file, (maps / "editor.tmx").generic_string());
  EXPECT_TRUE(map.properties.Require<bool>("isDungeon"));
  EXPECT_EQ(map.properties.Require<int>("level"), 3);
  ASSERT_EQ(map.tileLayers.size(), 2u);
  const TileLayer& land = map.tileLayers[0];
  // The file leaves out visibility and opacity for this layer, so these two lines check the
  // defaults.
  EXPECT_TRUE(land.visible);
  EXPECT_EQ(land.opacity, 1.0f);
  // This map has a single tileset from id 1, so 5 - 1 = 4 is the local id. Tile ids in example.tmj
  // differ because another tileset comes first there.
  EXPECT_EQ(land.At(0, 0), (LayerTile{0, 4, {}}));  // global id 5 of a tileset from 1
  EXPECT_TRUE(land.At(1, 1).empty());
  EXPECT_EQ(land.At(3, 2), (LayerTile{0, 5, {}}));
  const TileLayer& walls = map.tileLayers[1];
  EXPECT_EQ(walls.opacity, 0.5f);
  EXPECT_TRUE(walls.properties.Require<bool>("collides"));
  EXPECT_EQ(walls.At(0, 2), (LayerTile{0, 5, TileFlip{true, false, false}}));
  const ObjectLayer& spawners = map.objectLayers.at(0);
  ASSERT_EQ(spawners.objects.size(), 2u);
  const TiledObject& slime = spawners.objects[0];
  EXPECT_EQ(slime.type, "spawner");
  // The same place as the spawner in the JSON example: XML coordinates go through the same flip
  // and the same division by the tile size.
  EXPECT_EQ(slime.position, (Vec2{1.0f, 1.5f}));
  EXPECT_EQ(slime.size, (Vec2{2.0f, 1.0f}));
  EXPECT_EQ(slime.properties.Require<float>("radius"), 5.5f);
  EXPECT_EQ(slime.properties.Require<std::string>("unitId"), "slime");
  EXPECT_EQ(slime.properties.Require<std::string>("note"), "a text\nof two lines");
  const TiledObject& enter = spawners.objects[1];
  EXPECT_TRUE(enter.point);
  EXPECT_EQ(enter.position, (Vec2{2.5f, 1.5f}));
}

// A bare name is completed by looking at which files exist: the .tmx alone is taken, neither gives
// the .tmj name, and both at once are an error.
TEST_F(TiledXmlTest, TheGameNamesAMapWithoutItsExtension) {
  Copy(kData / "editor_zlib.tmx", "level.tmx");
  Copy(kData / "terrain.tsj", "terrain.tsj");
  EXPECT_EQ(FindTiledMap(maps / "level"), maps / "level.tmx");
  EXPECT_TRUE(TiledMapExists(maps / "level"));
  EXPECT_FALSE(TiledMapExists(maps / "none"));
  // Finding does not throw for a missing map. It returns a path that cannot be opened, and the
  // loader reports that.
  EXPECT_EQ(FindTiledMap(maps / "none"), maps / "none.tmj")
      << "whoever opens it says it is missing";
  Copy(kData / "example.tmj", "level.tmj");
  // Neither file is preferred, since a silent choice could load an outdated copy.
  EXPECT_EQ(Refusal("level"), Named(maps / "level.tmx") +
                                  "the map is there twice, as level.tmj and as level.tmx; keep "
                                  "one of them");
  // With its extension the name skips the search, so it loads even while the twin is there.
  EXPECT_EQ(LoadTiledMap(maps / "level.tmj", dir).width, 4) << "a full name is taken as it is";
}

// A small valid map, and one fault in it per case.
std::string Map(
    const std::string& layers,
    const std::string& tilesets =
        R"(<tileset firstgid="1" name="t" tilewidth="16" tileheight="16" tilecount="4" columns="2">
  <image source="t.png" width="32" height="32"/>
 </tileset>)") {
  // The layers and tilesets are pasted in as text, unchecked, so a case can put anything there. By
  // default there is one tileset with ids 1 to 4.
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" width="2" height="2" tilewidth="16" tileheight="16" infinite="0">
 )" + tilesets +
         "\n" + layers + "\n</map>\n";
}

// The data goes between the tags unescaped, which lets a case pass elements such as <chunk>
// instead of ids. The layer is 2x2, so it needs four ids.
std::string Layer(const std::string& data, const std::string& attributes = R"(encoding="csv")") {
  return R"( <layer id="1" name="ground" width="2" height="2">
  <data )" +
         attributes + ">" + data + "</data>\n </layer>";
}

TEST_F(TiledXmlTest, EveryFaultNamesTheFileAndTheElement) {
  // Four ids, just the layer's 16 bytes, so that only the compression named beside them can be
  // wrong.
  const std::string zlib4 = EncodeBase64Layer({1, 2, 3, 4}, "zlib");
  // Five ids make 20 bytes, one tile more than the layer holds.
  const std::string zstd5 = EncodeBase64Layer({1, 2, 3, 4, 1}, "zstd");
  // The text after the file name is compared in full, the words of the XML and compression
  // libraries included, so a library that rewords its errors fails these cases. Tiles are counted
  // from 0 ("1,x,3,4" fails at tile 1), base64 characters from 1 (the * is the fifth). Id 9 of a
  // tileset from 1 is its tile 9 - 1 = 8.
  const struct {
    const char* name;
    std::string text;
    std::string says;  // after "[file] "
  } cases[] = {
      {"not XML", "<map width=\"2\"",
       "xml: not valid XML: Error parsing start element tag at line 1, column 14"},
      {"a tileset as a map", "<tileset name=\"t\"/>",
       "xml: expected a <map> element at the top, found <tileset>"},
      {"a bad width", Map("").replace(Map("").find("width=\"2\""), 9, "width=\"two\""),
       "map width: expected an integer, found \"two\""},
      {"too few CSV tiles", Map(Layer("1,2,3")),
       "layer \"ground\" data: has 3 tiles, the layer needs 4"},
      {"not a tile id", Map(Layer("1,x,3,4")),
       "layer \"ground\" data: tile 1: \"x\" is not a tile id (an unsigned 32-bit integer)"},
      {"a tile of no tileset", Map(Layer("1,2,3,9")),
       "layer \"ground\" data: tile 3: tile id 9 is out of range: tileset \"t\" (first id 1) has "
       "no tile 8"},
      {"not base64", Map(Layer("AQAA*AAA", R"(encoding="base64")")),
       "layer \"ground\" data: is not base64: \"*\" at character 5"},
      {"not zlib",
       Map(Layer("AQAAAAIAAAADAAAABAAAAA==", R"(encoding="base64" compression="zlib")")),
       "layer \"ground\" data: is not valid zlib data: incorrect header check"},
      {"gzip read as zstd", Map(Layer(zlib4, R"(encoding="base64" compression="zstd")")),
       "layer \"ground\" data: is not valid zstd data: Unknown frame descriptor"},
      {"too much zstd", Map(Layer(zstd5, R"(encoding="base64" compression="zstd")")),
       "layer \"ground\" data: the zstd data holds more than the 16 bytes the layer needs"},
      {"an unknown compression", Map(Layer("AAAA", R"(encoding="base64" compression="lz4")")),
       "layer \"ground\" data compression: \"lz4\" is not a compression; use zlib, gzip or zstd"},
      {"chunks", Map(Layer("<chunk x=\"0\" y=\"0\" width=\"2\" height=\"2\">1,2,3,4</chunk>")),
       "layer \"ground\" data: chunked layer data (infinite maps) is not supported"},
      {"a mistyped property", Map(R"( <objectgroup id="2" name="spawners">
  <object id="7" x="0" y="0"><properties><property name="radius" type="int" value="5.5"/></properties></object>
 </objectgroup>)"),
       "objectgroup \"spawners\" object 7 property \"radius\": int property: expected an integer, "
       "found \"5.5\""},
      {"a bad object gid",
       Map(R"( <objectgroup id="2" name="spawners"><object id="3" gid="-1" x="0" y="0"/></objectgroup>)"),
       "objectgroup \"spawners\" object 3 gid: expected a tile id (an unsigned 32-bit integer), "
       "found \"-1\""},
      {"a polygon",
       Map(R"( <objectgroup id="2" name="o"><object id="3" x="0" y="0"><polygon points="0,0 1,1"/></object></objectgroup>)"),
       "objectgroup \"o\" object 3 polygon: polygon objects are not supported"},
      {"two layers of a name", Map(Layer("1,2,3,4") + "\n" + Layer("1,2,3,4")),
       "layer \"ground\" name: another layer is named \"ground\" too"},
      {"a group", Map(R"( <group id="3" name="g"/>)"),
       "group \"g\" type: \"group\" layers are not supported; use tile and object layers"},
      {"a missing tileset file",
       Map(Layer("0,0,0,0"), R"(<tileset firstgid="1" source="none.tsx"/>)"),
       "tileset 0 source: cannot read \"" + (maps / "none.tsx").generic_string() + "\""},
      {"a tileset image of no size",
       Map(Layer("0,0,0,0"),
           R"(<tileset firstgid="1" name="t" tilewidth="16" tileheight="16" tilecount="4" columns="2"><image source="t.png"/></tileset>)"),
       "tileset 0 image width: missing"},
  };
  for (const auto& c : cases) {
    // Each case overwrites the same file, so the expected file name is the same throughout.
    Write("broken.tmx", c.text);
    EXPECT_EQ(Refusal("broken.tmx"), Named(maps / "broken.tmx") + c.says) << c.name;
  }
}

// A fault inside an external tileset gives the .tsx and a place in it, without the "tileset 0"
// that one in the map would have.
TEST_F(TiledXmlTest, ATsxTilesetNamesItsOwnFileInItsFaults) {
  Write("set.tsx", R"(<?xml version="1.0"?>
<tileset name="t" tilewidth="16" tileheight="16" tilecount="2" columns="0">
 <tile id="1"><image source="a.png" width="16" height="-3"/></tile>
</tileset>)");
  // The layer is all zeros, empty cells, so no tile of the set is needed and the fault can only
  // come from the tileset.
  Write("map.tmx", Map(Layer("0,0,0,0"), R"(<tileset firstgid="1" source="set.tsx"/>)"));
  EXPECT_EQ(Refusal("map.tmx"),
            Named(maps / "set.tsx") + "tile 1 image height: must be greater than 0, found -3");
  // Only the tileset file is replaced; the map written above still points at it.
  Write("set.tsx", "<map/>");
  EXPECT_EQ(Refusal("map.tmx"),
            Named(maps / "set.tsx") + "xml: expected a <tileset> element at the top, found <map>");
}

// A JSON map may keep its layers in base64 too, plain or compressed.
TEST_F(TiledXmlTest, AJsonMapTakesEveryLayerFormatToo) {
  // The third id is 3 with the top bit set. That bit is the first of the three flips, and 3 - 1 =
  // 2 is the local id.
  const std::vector<std::uint32_t> ids = {1, 0, 0x80000003u, 4};
  for (const char* compression : {"", "zlib", "gzip", "zstd"}) {
    Write("b.tmj", R"({"width": 2, "height": 2, "tilewidth": 16, "tileheight": 16,
      "tilesets": [{"firstgid": 1, "name": "t", "tilewidth": 16, "tileheight": 16, "tilecount": 4,
        "columns": 2, "image": "t.png", "imagewidth": 32, "imageheight": 32}],
      "layers": [{"type": "tilelayer", "name": "ground", "width": 2, "height": 2,
        "encoding": "base64", "compression": ")" +
                       std::string(compression) + R"(", "data": ")" +
                       EncodeBase64Layer(ids, compression) + R"("}]})");
    const TiledMap map = LoadTiledMap(maps / "b.tmj", dir);
    // Id 0 gives a default LayerTile, which is what an empty cell looks like. The list has to be
    // the same for each compression.
    const std::vector<LayerTile> want = {
        {0, 0, {}}, {}, {0, 2, TileFlip{true, false, false}}, {0, 3, {}}};
    // One comparison for the whole layer, with the compression as the only hint in a failure.
    EXPECT_TRUE(map.tileLayers.at(0).tiles == want) << compression;
  }
}

// Elements the reader does not know are passed over, however deep they nest.
TEST_F(TiledXmlTest, DeeplyNestedUnknownElementsArePassedOver) {
  // A reader that called itself once per level could run out of stack at this depth, so unknown
  // elements have to be skipped without recursion.
  std::string deep;
  for (int i = 0; i < 100000; ++i)
    deep += "<a>";
  for (int i = 0; i < 100000; ++i)
    deep += "</a>";
  // The nest comes before the layer, so the reader has to find its way back to the right level to
  // see the layer at all.
  Write("deep.tmx", Map(deep + "\n" + Layer("1,2,3,4")));
  const TiledMap map = LoadTiledMap(maps / "deep.tmx", dir);
  ASSERT_EQ(map.tileLayers.size(), 1u);
  EXPECT_EQ(map.tileLayers[0].At(1, 1), (LayerTile{0, 3, {}}));
}

// Each layer format reads the same ids; none inflates past what the layer needs.
TEST(LayerData, EveryFormatGivesTheSameIds) {
  // The ids cover the whole 32-bit range, zero and the largest value included. The decoders return
  // them raw, with the flip bits still in place.
  const std::vector<std::uint32_t> ids = {0, 1, 0x80000006u, 4294967295u, 17, 0};
  // Line breaks and spaces around the text stand for an element's indented content and have to be
  // ignored.
  for (const char* compression : {"", "zlib", "gzip", "zstd"})
    EXPECT_EQ(DecodeBase64Layer("\n   " + EncodeBase64Layer(ids, compression) + "\n  ", compression,
                                ids.size()),
              ids)
        << compression;
  // 2147483654 is 0x80000006 in decimal. The line break after a comma shows that rows may be split
  // over lines.
  EXPECT_EQ(DecodeCsvLayer("\n0,1,2147483654,\n4294967295,17,0\n", ids.size()), ids);
  for (const char* compression : {"zlib", "gzip", "zstd"}) {
    // 100000 ids of 4 bytes make 400000 bytes, but the decoder is told to expect 4 ids, 16 bytes.
    // It has to stop once the output passes that, so a small file cannot claim a large amount of
    // memory.
    const std::vector<std::uint32_t> many(100000, 7);  // 400 kB that compress to little
    try {
      (void)DecodeBase64Layer(EncodeBase64Layer(many, compression), compression, 4);
      // Does not return, so the other compressions are still tried.
      ADD_FAILURE() << compression << " was inflated whole";
    } catch (const LayerDataError& e) {
      // The decoder knows neither file nor layer, and its error has only the reason. The map
      // loader puts the file and the layer's name before the same words, as the "too much zstd"
      // case shows.
      EXPECT_THAT(e.what(), HasSubstr("holds more than the 16 bytes the layer needs"))
          << compression;
    }
  }
}

}  // namespace
}  // namespace engine
