#include "engine/tilemap/tiled_map.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/content_file.h"
#include "engine/core/content_json.h"

namespace engine {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// The three flip bits of a global tile id, and the hexagonal-rotation bit, which orthogonal maps
// never set but which is not part of the id either.
constexpr std::uint32_t kFlipHorizontal = 0x80000000u;
constexpr std::uint32_t kFlipVertical = 0x40000000u;
constexpr std::uint32_t kFlipDiagonal = 0x20000000u;
constexpr std::uint32_t kRotateHex = 0x10000000u;
constexpr std::uint32_t kFlagBits = kFlipHorizontal | kFlipVertical | kFlipDiagonal | kRotateHex;

/// A file being read.
struct Doc {
  std::string file;
  fs::path dir;   // what relative paths inside it are relative to
  fs::path root;  // the folder every path it names must stay in
};

std::string Join(const std::string& key, std::string_view field) {
  return key.empty() ? std::string(field) : key + "." + std::string(field);
}

const char* KindOf(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "an integer";
    case Json::value_t::number_float:
      return "a number";
    default:
      return "something else";
  }
}

bool FitsInt(const Json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::numeric_limits<int>::max();
  return v.is_number_integer() && v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
         v.get<std::int64_t>() <= std::numeric_limits<int>::max();
}

std::string Quoted(std::string_view s) {
  // Appended rather than "\"" + s: GCC 12 at -O3 takes the prepend for an overlapping copy.
  std::string out = "\"";
  out += s;
  out += '"';
  return out;
}

/// A JSON object being read, with the key path that leads to it, so that every complaint about
/// it names the file and the key.
class Node {
 public:
  Node(const Doc& doc, const Json& value, std::string key)
      : doc_(&doc), value_(&value), key_(std::move(key)) {
    if (!value.is_object()) Fail(key_, std::string("expected an object, found ") + KindOf(value));
  }

  [[nodiscard]] const Doc& doc() const { return *doc_; }
  [[nodiscard]] const std::string& key() const { return key_; }
  [[nodiscard]] std::string KeyOf(std::string_view field) const { return Join(key_, field); }

  [[noreturn]] void Fail(const std::string& key, const std::string& message) const {
    throw ContentError(doc_->file, key, message);
  }
  [[noreturn]] void FailAt(std::string_view field, const std::string& message) const {
    Fail(KeyOf(field), message);
  }

  [[nodiscard]] const Json* Find(std::string_view field) const {
    auto it = value_->find(field);
    return it == value_->end() ? nullptr : &*it;
  }
  [[nodiscard]] const Json& Require(std::string_view field) const {
    const Json* v = Find(field);
    if (!v) FailAt(field, "missing");
    return *v;
  }

  [[nodiscard]] int Int(std::string_view field) const { return AsInt(field, Require(field)); }
  [[nodiscard]] int Int(std::string_view field, int fallback) const {
    const Json* v = Find(field);
    return v ? AsInt(field, *v) : fallback;
  }
  [[nodiscard]] int PositiveInt(std::string_view field) const {
    const int v = Int(field);
    if (v <= 0) FailAt(field, "must be greater than 0, found " + std::to_string(v));
    return v;
  }
  [[nodiscard]] double Number(std::string_view field, std::optional<double> fallback = {}) const {
    const Json* v = fallback ? Find(field) : &Require(field);
    if (!v) return *fallback;
    if (!v->is_number()) Mistyped(field, "a number", *v);
    return v->get<double>();
  }
  [[nodiscard]] bool Bool(std::string_view field, bool fallback) const {
    const Json* v = Find(field);
    if (!v) return fallback;
    if (!v->is_boolean()) Mistyped(field, "a boolean", *v);
    return v->get<bool>();
  }
  [[nodiscard]] std::string String(std::string_view field) const {
    return AsString(field, Require(field));
  }
  [[nodiscard]] std::string String(std::string_view field, std::string fallback) const {
    const Json* v = Find(field);
    return v ? AsString(field, *v) : fallback;
  }
  /// The array at `field`; an absent one reads as empty unless required.
  [[nodiscard]] const Json& Array(std::string_view field, bool required = false) const {
    static const Json kEmpty = Json::array();
    const Json* v = required ? &Require(field) : Find(field);
    if (!v) return kEmpty;
    if (!v->is_array()) Mistyped(field, "an array", *v);
    return *v;
  }

  [[noreturn]] void Mistyped(std::string_view field, const char* wanted, const Json& v) const {
    FailAt(field, std::string("expected ") + wanted + ", found " + KindOf(v));
  }

 private:
  int AsInt(std::string_view field, const Json& v) const {
    if (!v.is_number_integer()) Mistyped(field, "an integer", v);
    if (!FitsInt(v)) FailAt(field, "is out of range: " + v.dump());
    return v.get<int>();
  }
  std::string AsString(std::string_view field, const Json& v) const {
    if (!v.is_string()) Mistyped(field, "a string", v);
    return v.get<std::string>();
  }

  const Doc* doc_;
  const Json* value_;
  std::string key_;
};

Json ParseJson(const Doc& doc, std::string_view text) {
  return ParseContentJson(text, doc.file);
}

std::string ResolvePath(const Doc& doc, const std::string& relative, const std::string& key) {
  return ResolveContentPath(doc.root, doc.dir, relative, doc.file, key).generic_string();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

/// "#RRGGBB" or "#AARRGGBB" (the '#' may be left out); nothing when it is neither.
std::optional<Color> ParseColor(std::string_view text) {
  if (text.starts_with('#')) text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  float channel[4] = {1, 1, 1, 1};  // a, r, g, b
  const size_t first = text.size() == 8 ? 0 : 1;
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channel[first + i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{channel[1], channel[2], channel[3], channel[0]};
}

// properties: an array of {name, type, value}; type is "string" when left out.
Properties ReadProperties(const Node& owner) {
  Properties props(owner.doc().file, owner.KeyOf("properties"));
  const Json& list = owner.Array("properties");
  for (size_t i = 0; i < list.size(); ++i) {
    const Node p(owner.doc(), list[i], props.key() + "[" + std::to_string(i) + "]");
    Property prop;
    prop.name = p.String("name");
    const std::string key = Join(props.key(), prop.name);
    if (props.Has(prop.name)) p.Fail(key, "is defined twice");
    const std::string type = p.String("type", "string");
    const Json& value = p.Require("value");
    auto expect = [&](bool ok, const char* wanted) {
      if (!ok) p.Fail(key, type + " property: expected " + wanted + ", found " + KindOf(value));
    };
    if (type == "string" || type == "file") {
      expect(value.is_string(), "a string");
      prop.type = type == "file" ? PropertyType::File : PropertyType::String;
      prop.value = value.get<std::string>();
    } else if (type == "int") {
      expect(value.is_number_integer(), "an integer");
      prop.type = PropertyType::Int;
      if (!FitsInt(value)) p.Fail(key, "int property is out of range: " + value.dump());
      prop.value = value.get<int>();
    } else if (type == "float") {
      expect(value.is_number(), "a number");
      prop.type = PropertyType::Float;
      prop.value = value.get<float>();
    } else if (type == "bool") {
      expect(value.is_boolean(), "a boolean");
      prop.type = PropertyType::Bool;
      prop.value = value.get<bool>();
    } else if (type == "color") {
      expect(value.is_string(), "a string");
      prop.type = PropertyType::Color;
      const auto text = value.get<std::string>();
      // The editor writes an unset colour as "".
      const auto color = text.empty() ? std::optional<Color>(Color{0, 0, 0, 0}) : ParseColor(text);
      if (!color) p.Fail(key, Quoted(text) + " is not a colour (#RRGGBB or #AARRGGBB)");
      prop.value = *color;
    } else if (type == "object") {
      expect(value.is_number_integer(), "an object id");
      if (!FitsInt(value)) p.Fail(key, "object property is out of range: " + value.dump());
      prop.type = PropertyType::Object;
      prop.value = ObjectRef{value.get<int>()};
    } else if (type == "class") {
      p.Fail(key, "class properties are not supported; use plain properties");
    } else {
      p.Fail(key, "unknown property type " + Quoted(type));
    }
    props.items.push_back(std::move(prop));
  }
  return props;
}

// A tileset's own fields, embedded in the map or in a .tsj file.
TilesetDef ReadTileset(const Node& ts) {
  TilesetDef def;
  def.file = ts.doc().file;
  def.name = ts.String("name");                 // name: shown in the editor, how code finds it
  def.tileWidth = ts.PositiveInt("tilewidth");  // tilewidth, tileheight: pixels of one tile
  def.tileHeight = ts.PositiveInt("tileheight");
  const int count = ts.Int("tilecount");  // tilecount: tiles in the tileset
  if (count < 0) ts.FailAt("tilecount", "must not be negative");
  // objectalignment: how tile objects sit on their position; we place them by their bottom left.
  if (const std::string align = ts.String("objectalignment", "unspecified");
      align != "unspecified" && align != "bottomleft")
    ts.FailAt("objectalignment", Quoted(align) + " is not supported; use bottomleft");
  def.properties = ReadProperties(ts);

  // image: one picture cut into a grid of tiles; without it, every tile has an image of its own.
  const std::string image = ts.String("image", "");
  if (!image.empty()) {
    // imagewidth, imageheight: the picture's size in pixels. Every tile must lie inside it,
    // which bounds tilecount before a single tile is made.
    const std::int64_t imageWidth = ts.PositiveInt("imagewidth");
    const std::int64_t imageHeight = ts.PositiveInt("imageheight");
    const int columns = ts.PositiveInt("columns");  // columns: tiles per row of the image
    const int margin = ts.Int("margin", 0);         // margin: pixels around the grid
    const int spacing = ts.Int("spacing", 0);       // spacing: pixels between tiles
    if (margin < 0) ts.FailAt("margin", "must not be negative");
    if (spacing < 0) ts.FailAt("spacing", "must not be negative");
    // In 64 bits, so that no corner of an absurd tileset overflows before it is refused.
    const std::int64_t stepX = std::int64_t{def.tileWidth} + spacing;
    const std::int64_t stepY = std::int64_t{def.tileHeight} + spacing;
    auto fitting = [&](std::int64_t size, int tile, std::int64_t step) -> std::int64_t {
      const std::int64_t first = std::int64_t{margin} + tile;  // the first tile's far edge
      return size < first ? 0 : (size - first) / step + 1;
    };
    const std::int64_t fitColumns = fitting(imageWidth, def.tileWidth, stepX);
    const std::int64_t fitRows = fitting(imageHeight, def.tileHeight, stepY);
    if (columns > fitColumns)
      ts.FailAt("columns", std::to_string(columns) + " columns of " +
                               std::to_string(def.tileWidth) + "-pixel tiles do not fit in the " +
                               std::to_string(imageWidth) + "-pixel-wide image");
    if (count > columns * fitRows)
      ts.FailAt("tilecount", std::to_string(count) + " tiles do not fit in the image's " +
                                 std::to_string(fitRows) + " rows of " + std::to_string(columns));
    const std::string path = ResolvePath(ts.doc(), image, ts.KeyOf("image"));
    for (int id = 0; id < count; ++id)
      def.tiles[id].sprite = {path, static_cast<int>(margin + (id % columns) * stepX),
                              static_cast<int>(margin + (id / columns) * stepY), def.tileWidth,
                              def.tileHeight};
  }

  // tiles: per-tile data (class, properties, and the image of a collection tile).
  const Json& tiles = ts.Array("tiles");
  for (size_t i = 0; i < tiles.size(); ++i) {
    const Node first(ts.doc(), tiles[i], ts.KeyOf("tiles[" + std::to_string(i) + "]"));
    const int id = first.Int("id");
    const Node t(ts.doc(), tiles[i], ts.KeyOf("tiles[id=" + std::to_string(id) + "]"));
    if (!image.empty() && (id < 0 || id >= count))
      t.FailAt("id", std::to_string(id) + " is outside the tileset's " + std::to_string(count) +
                         " tiles");
    if (id < 0) t.FailAt("id", "must not be negative");
    TileDef& tile = def.tiles[id];
    if (image.empty()) {
      const std::string own = t.String("image");
      const int w = t.PositiveInt("imagewidth"), h = t.PositiveInt("imageheight");
      // x, y, width, height: the part of the image the tile uses, all of it by default.
      tile.sprite = {ResolvePath(ts.doc(), own, t.KeyOf("image")), t.Int("x", 0), t.Int("y", 0),
                     t.Int("width", w), t.Int("height", h)};
      const TileFrame& s = tile.sprite;
      if (s.x < 0 || s.y < 0 || s.width <= 0 || s.height <= 0 || std::int64_t{s.x} + s.width > w ||
          std::int64_t{s.y} + s.height > h)
        t.FailAt("x", "the tile's part " + std::to_string(s.x) + "," + std::to_string(s.y) + " " +
                          std::to_string(s.width) + "x" + std::to_string(s.height) +
                          " is not inside its " + std::to_string(w) + "x" + std::to_string(h) +
                          " image");
    }
    // type (class since the editor's 1.9, type again since 1.10): the author's kind of tile.
    tile.type = t.String("type", t.String("class", ""));
    tile.properties = ReadProperties(t);
  }
  return def;
}

// tilesets[i]: firstgid, and either the tileset's fields or source, a .tsj file beside the map.
TilesetDef ReadTilesetEntry(const Node& entry) {
  const int firstGid = entry.PositiveInt("firstgid");
  TilesetDef def;
  if (entry.Find("source")) {
    const std::string source = entry.String("source");
    std::string ext = fs::path(source).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".tsx")
      entry.FailAt("source",
                   Quoted(source) + " is an XML tileset; save it as a JSON tileset (.tsj) instead");
    const fs::path path = ResolveContentPath(entry.doc().root, entry.doc().dir, source,
                                             entry.doc().file, entry.KeyOf("source"));
    std::error_code ec;
    if (!fs::exists(path, ec))
      entry.FailAt("source", "cannot read " + Quoted(path.generic_string()));
    const Doc doc{path.generic_string(), path.parent_path(), entry.doc().root};
    const Json root = ParseJson(doc, ReadContentFile(path));
    const Node ts(doc, root, "");
    if (const std::string type = ts.String("type", "tileset"); type != "tileset")
      ts.FailAt("type", "expected \"tileset\", found " + Quoted(type));
    def = ReadTileset(ts);
  } else {
    def = ReadTileset(entry);
  }
  def.firstGid = firstGid;
  return def;
}

/// Finds the tileset of a global id: the one with the greatest first id not above it.
class GidDecoder {
 public:
  explicit GidDecoder(const std::vector<TilesetDef>& tilesets) : tilesets_(&tilesets) {
    for (size_t i = 0; i < tilesets.size(); ++i)
      byFirstGid_.push_back(static_cast<int>(i));
    std::sort(byFirstGid_.begin(), byFirstGid_.end(),
              [&](int a, int b) { return First(a) < First(b); });
  }

  /// The tileset index whose first id equals another's, or -1.
  [[nodiscard]] int DuplicateFirstGid() const {
    for (size_t i = 1; i < byFirstGid_.size(); ++i)
      if (First(byFirstGid_[i]) == First(byFirstGid_[i - 1])) return byFirstGid_[i];
    return -1;
  }

  LayerTile Decode(const Node& at, std::string_view field, const Json& value) const {
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0 ||
        value.get<std::uint64_t>() > 0xFFFFFFFFu)
      at.FailAt(field, "expected a tile id (an unsigned 32-bit integer), found " + value.dump());
    const auto raw = value.get<std::uint32_t>();
    const std::uint32_t gid = raw & ~kFlagBits;
    if (gid == 0) return {};
    int found = -1;
    for (int index : byFirstGid_)
      if (static_cast<std::uint32_t>(First(index)) <= gid) found = index;
    if (found < 0)
      at.FailAt(field, "tile id " + std::to_string(gid) + " belongs to no tileset" +
                           (tilesets_->empty() ? " (the map has none)" : ""));
    const TilesetDef& ts = (*tilesets_)[static_cast<size_t>(found)];
    const int id = static_cast<int>(gid - static_cast<std::uint32_t>(ts.firstGid));
    if (!ts.Find(id))
      at.FailAt(field, "tile id " + std::to_string(gid) + " is out of range: tileset " +
                           Quoted(ts.name) + " (first id " + std::to_string(ts.firstGid) +
                           ") has no tile " + std::to_string(id));
    return {found, id,
            TileFlip{(raw & kFlipHorizontal) != 0, (raw & kFlipVertical) != 0,
                     (raw & kFlipDiagonal) != 0}};
  }

 private:
  int First(int index) const { return (*tilesets_)[static_cast<size_t>(index)].firstGid; }

  const std::vector<TilesetDef>* tilesets_;
  std::vector<int> byFirstGid_;
};

void RefuseOffsets(const Node& layer) {
  // offsetx, offsety: a layer shifted in the editor; the game lays every layer on one grid.
  for (const char* field : {"offsetx", "offsety"})
    if (layer.Number(field, 0.0) != 0.0)
      layer.FailAt(field, "shifted layers are not supported; set the offset to 0");
}

TileLayer ReadTileLayer(const Node& layer, const TiledMap& map, const GidDecoder& gids) {
  TileLayer out;
  if (layer.Find("chunks"))
    layer.FailAt("chunks", "chunked layer data (infinite maps) is not supported");
  // encoding, compression: we read only plain JSON arrays (the CSV layer format).
  if (const std::string enc = layer.String("encoding", "csv"); enc != "csv")
    layer.FailAt("encoding", Quoted(enc) +
                                 " layer data is not supported; save the map with the CSV tile "
                                 "layer format");
  if (const std::string comp = layer.String("compression", ""); !comp.empty())
    layer.FailAt("compression", Quoted(comp) +
                                    " compressed layer data is not supported; save the map with "
                                    "the CSV tile layer format");
  RefuseOffsets(layer);
  out.width = layer.Int("width");  // width, height: the map's, for a finite map
  out.height = layer.Int("height");
  if (out.width != map.width || out.height != map.height)
    layer.FailAt("width", std::to_string(out.width) + "x" + std::to_string(out.height) +
                              " differs from the map's " + std::to_string(map.width) + "x" +
                              std::to_string(map.height));
  // tintcolor: multiplies the layer's tiles.
  if (const std::string tint = layer.String("tintcolor", ""); !tint.empty()) {
    const auto color = ParseColor(tint);
    if (!color) layer.FailAt("tintcolor", Quoted(tint) + " is not a colour (#RRGGBB or #AARRGGBB)");
    out.tint = *color;
  }
  // data: one global tile id per cell, row by row from the top; 0 is an empty cell.
  const Json* raw = layer.Find("data");
  if (raw && raw->is_string())
    layer.FailAt("data",
                 "base64 layer data is not supported; save the map with the CSV tile "
                 "layer format");
  const Json& data = layer.Array("data", true);
  const size_t cells = static_cast<size_t>(out.width) * static_cast<size_t>(out.height);
  if (data.size() != cells)
    layer.FailAt("data", "has " + std::to_string(data.size()) + " tiles, the layer's " +
                             std::to_string(out.width) + "x" + std::to_string(out.height) +
                             " needs " + std::to_string(cells));
  out.tiles.reserve(cells);
  for (size_t i = 0; i < cells; ++i)
    out.tiles.push_back(gids.Decode(layer, "data[" + std::to_string(i) + "]", data[i]));
  return out;
}

ObjectLayer ReadObjectLayer(const Node& layer, const TiledMap& map, const GidDecoder& gids,
                            std::size_t objectsSoFar) {
  ObjectLayer out;
  RefuseOffsets(layer);
  const double tw = map.tileWidth, th = map.tileHeight, mapHeight = map.height;
  const Json& objects = layer.Array("objects");
  if (objects.size() > kMaxMapObjects - objectsSoFar)
    layer.FailAt("objects", "the map has more than the " + std::to_string(kMaxMapObjects) +
                                " objects a map may have");
  for (size_t i = 0; i < objects.size(); ++i) {
    const Node first(layer.doc(), objects[i], layer.KeyOf("objects[" + std::to_string(i) + "]"));
    TiledObject obj;
    obj.id = first.Int("id");  // id: unique in the map, shown in the editor
    const Node o(layer.doc(), objects[i],
                 layer.KeyOf("objects[id=" + std::to_string(obj.id) + "]"));
    if (o.Find("template"))
      o.FailAt("template", "object templates are not supported; detach the object");
    for (const char* shape : {"polygon", "polyline"})
      if (o.Find(shape)) o.FailAt(shape, std::string(shape) + " objects are not supported");
    if (o.Number("rotation", 0.0) != 0.0) o.FailAt("rotation", "rotated objects are not supported");
    obj.name = o.String("name", "");
    obj.type = o.String("type", o.String("class", ""));  // type or class: the author's kind
    obj.point = o.Bool("point", false);
    obj.ellipse = o.Bool("ellipse", false);
    obj.visible = o.Bool("visible", true);
    // x, y: pixels from the map's top-left, y down; width, height: pixels.
    const double x = o.Number("x"), y = o.Number("y");
    const double w = o.Number("width", 0.0), h = o.Number("height", 0.0);
    double bottom = y + h;  // a rectangle's (x, y) is its top-left corner
    if (obj.point) {
      bottom = y;
    } else if (const Json* gid = o.Find("gid")) {
      obj.tile = gids.Decode(o, "gid", *gid);
      bottom = y;  // a tile object's (x, y) is its bottom-left corner
    }
    obj.position = {static_cast<float>(x / tw), static_cast<float>(mapHeight - bottom / th)};
    if (!obj.point) obj.size = {static_cast<float>(w / tw), static_cast<float>(h / th)};
    obj.properties = ReadProperties(o);
    out.objects.push_back(std::move(obj));
  }
  return out;
}

}  // namespace

const TiledObject* ObjectLayer::Find(std::string_view objectName) const {
  for (const TiledObject& o : objects)
    if (o.name == objectName) return &o;
  return nullptr;
}

const TileLayer* TiledMap::FindTileLayer(std::string_view name) const {
  for (const TileLayer& l : tileLayers)
    if (l.name == name) return &l;
  return nullptr;
}

const ObjectLayer* TiledMap::FindObjectLayer(std::string_view name) const {
  for (const ObjectLayer& l : objectLayers)
    if (l.name == name) return &l;
  return nullptr;
}

TiledMap ParseTiledMap(std::string_view json, const fs::path& path, const fs::path& contentRoot) {
  const Doc doc{path.generic_string(), path.parent_path(),
                contentRoot.empty() ? path.parent_path() : contentRoot};
  const Json root = ParseJson(doc, json);
  const Node m(doc, root, "");
  TiledMap map;
  map.file = doc.file;
  // type: "map"; a tileset file opened by mistake says "tileset".
  if (const std::string type = m.String("type", "map"); type != "map")
    m.FailAt("type", "expected \"map\", found " + Quoted(type));
  if (const std::string orientation = m.String("orientation", "orthogonal");
      orientation != "orthogonal")
    m.FailAt("orientation", Quoted(orientation) + " maps are not supported; use orthogonal");
  if (m.Bool("infinite", false))
    m.FailAt("infinite",
             "infinite maps are not supported; turn Infinite off in the map "
             "properties");
  map.width = m.PositiveInt("width");  // width, height: the map's size in tiles
  map.height = m.PositiveInt("height");
  auto bounded = [&m](const char* field, int tiles) {
    if (tiles > kMaxMapSide)
      m.FailAt(field, std::to_string(tiles) + " tiles is more than the " +
                          std::to_string(kMaxMapSide) + " a map may have");
  };
  bounded("width", map.width);
  bounded("height", map.height);
  map.tileWidth = m.PositiveInt("tilewidth");  // tilewidth, tileheight: pixels of one cell
  map.tileHeight = m.PositiveInt("tileheight");
  map.properties = ReadProperties(m);

  const Json& tilesets = m.Array("tilesets");
  for (size_t i = 0; i < tilesets.size(); ++i)
    map.tilesets.push_back(
        ReadTilesetEntry(Node(doc, tilesets[i], "tilesets[" + std::to_string(i) + "]")));
  const GidDecoder gids(map.tilesets);
  if (int dup = gids.DuplicateFirstGid(); dup >= 0)
    m.Fail("tilesets[" + std::to_string(dup) + "].firstgid",
           std::to_string(map.tilesets[static_cast<size_t>(dup)].firstGid) +
               " is the first id of another tileset too");

  // layers: bottom first. Each has a unique name, which is how the game finds it.
  const Json& layers = m.Array("layers", true);
  std::vector<std::string> names;
  std::size_t objects = 0;  // in the layers read so far
  for (size_t i = 0; i < layers.size(); ++i) {
    const Node first(doc, layers[i], "layers[" + std::to_string(i) + "]");
    const std::string name = first.String("name");
    const Node layer(doc, layers[i], "layers[" + name + "]");
    if (std::find(names.begin(), names.end(), name) != names.end())
      layer.FailAt("name", "another layer is named " + Quoted(name) + " too");
    names.push_back(name);
    const std::string type = layer.String("type");
    const int id = layer.Int("id", 0);
    const int order = static_cast<int>(i);
    const bool visible = layer.Bool("visible", true);
    const auto opacity = static_cast<float>(layer.Number("opacity", 1.0));
    if (type == "tilelayer") {
      TileLayer tl = ReadTileLayer(layer, map, gids);
      tl.id = id, tl.name = name, tl.order = order, tl.visible = visible, tl.opacity = opacity;
      tl.properties = ReadProperties(layer);
      map.tileLayers.push_back(std::move(tl));
    } else if (type == "objectgroup") {
      ObjectLayer ol = ReadObjectLayer(layer, map, gids, objects);
      objects += ol.objects.size();
      ol.id = id, ol.name = name, ol.order = order, ol.visible = visible, ol.opacity = opacity;
      ol.properties = ReadProperties(layer);
      map.objectLayers.push_back(std::move(ol));
    } else if (type == "group" || type == "imagelayer") {
      layer.FailAt("type", Quoted(type) + " layers are not supported; use tile and object layers");
    } else {
      layer.FailAt("type", "unknown layer type " + Quoted(type));
    }
  }
  return map;
}

TiledMap LoadTiledMap(const fs::path& path, const fs::path& root) {
  std::error_code ec;
  if (!fs::exists(path, ec)) throw ContentError(path.generic_string(), "file", "cannot be read");
  return ParseTiledMap(ReadContentFile(path, "file"), path, root);
}

}  // namespace engine
