#include "engine/tilemap/tiled_map.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "engine/core/content_file.h"
#include "engine/core/content_json.h"
#include "engine/tilemap/layer_data.h"
#include "engine/tilemap/tiled_node.h"

namespace engine {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;
using tiled::Doc;
using tiled::KindOf;
using tiled::Node;
using tiled::Quoted;
using Label = Node::Label;

// The three flip bits of a global tile id, and the hexagonal-rotation bit, which orthogonal maps
// never set but which is not part of the id either.
constexpr std::uint32_t kFlipHorizontal = 0x80000000u;
constexpr std::uint32_t kFlipVertical = 0x40000000u;
constexpr std::uint32_t kFlipDiagonal = 0x20000000u;
constexpr std::uint32_t kRotateHex = 0x10000000u;
constexpr std::uint32_t kFlagBits = kFlipHorizontal | kFlipVertical | kFlipDiagonal | kRotateHex;

bool FitsInt(std::int64_t v) {
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool IsXmlFile(const fs::path& path) {
  const std::string ext = Lower(path.extension().string());
  return ext == ".tmx" || ext == ".tsx";
}

/// The parsed XML of a file; a syntax error names the line and column.
pugi::xml_document ParseXml(std::string_view text, const std::string& file) {
  pugi::xml_document xml;
  const pugi::xml_parse_result result = xml.load_buffer(text.data(), text.size());
  if (!result) {
    const auto offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(result.offset, 0));
    const std::string_view before = text.substr(0, std::min(offset, text.size()));
    const std::size_t line =
        1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n');
    const std::size_t column =
        before.size() - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    throw ContentError(file, "xml",
                       std::string("not valid XML: ") + result.description() + " at line " +
                           std::to_string(line) + ", column " + std::to_string(column));
  }
  return xml;
}

/// The top element of an XML file, which must be `<name>`.
pugi::xml_node TopElement(const pugi::xml_document& xml, const char* name,
                          const std::string& file) {
  const pugi::xml_node top = xml.document_element();
  if (std::string_view(top.name()) != name)
    throw ContentError(file, "xml",
                       std::string("expected a <") + name + "> element at the top, found " +
                           (top ? "<" + std::string(top.name()) + ">" : std::string("none")));
  return top;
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

// properties: an array of {name, type, value} in JSON, a <properties> element of <property>
// elements in XML; type is "string" when left out.
Properties ReadProperties(const Node& owner) {
  Properties props = owner.xml() ? Properties(owner.doc().file, owner.key(), true)
                                 : Properties(owner.doc().file, owner.KeyOf("properties"));
  std::vector<Node> list;
  if (!owner.xml()) {
    list = owner.Children("properties", "property");
  } else if (const pugi::xml_node group = owner.element().child("properties")) {
    list = Node(owner.doc(), group, owner.key()).Children("properties", "property");
  }
  for (const Node& p : list) {
    Property prop;
    prop.name = p.String("name");
    const std::string key = props.KeyOf(prop.name);
    if (props.Has(prop.name)) p.Fail(key, "is defined twice");
    const std::string type = p.String("type", "string");
    // A long text is the element's content rather than its value attribute in XML.
    const bool inText = p.xml() && !p.Has("value") && (type == "string" || type == "file");
    if (!inText && !p.Has("value")) p.FailAt("value", "missing");
    auto expect = [&](bool ok, const char* wanted) {
      if (!ok)
        p.Fail(key, type + " property: expected " + wanted + ", found " + p.Describe("value"));
    };
    if (type == "string" || type == "file") {
      const auto text =
          inText ? std::optional<std::string>(p.element().text().get()) : p.TryString("value");
      expect(text.has_value(), "a string");
      prop.type = type == "file" ? PropertyType::File : PropertyType::String;
      prop.value = *text;
    } else if (type == "int") {
      const auto v = p.TryInteger("value");
      expect(v.has_value(), "an integer");
      prop.type = PropertyType::Int;
      if (!FitsInt(*v)) p.Fail(key, "int property is out of range: " + std::to_string(*v));
      prop.value = static_cast<int>(*v);
    } else if (type == "float") {
      const auto v = p.TryNumber("value");
      expect(v.has_value(), "a number");
      prop.type = PropertyType::Float;
      prop.value = static_cast<float>(*v);
    } else if (type == "bool") {
      const auto v = p.TryBool("value");
      expect(v.has_value(), "a boolean");
      prop.type = PropertyType::Bool;
      prop.value = *v;
    } else if (type == "color") {
      const auto text = p.TryString("value");
      expect(text.has_value(), "a string");
      prop.type = PropertyType::Color;
      // The editor writes an unset colour as "".
      const auto color =
          text->empty() ? std::optional<Color>(Color{0, 0, 0, 0}) : ParseColor(*text);
      if (!color) p.Fail(key, Quoted(*text) + " is not a colour (#RRGGBB or #AARRGGBB)");
      prop.value = *color;
    } else if (type == "object") {
      const auto v = p.TryInteger("value");
      expect(v.has_value(), "an object id");
      if (!FitsInt(*v)) p.Fail(key, "object property is out of range: " + std::to_string(*v));
      prop.type = PropertyType::Object;
      prop.value = ObjectRef{static_cast<int>(*v)};
    } else if (type == "class") {
      p.Fail(key, "class properties are not supported; use plain properties");
    } else {
      p.Fail(key, "unknown property type " + Quoted(type));
    }
    props.items.push_back(std::move(prop));
  }
  return props;
}

/// The picture a tileset or a tile is cut from: the fields image, imagewidth and imageheight in
/// JSON, an <image source width height> element in XML.
struct Picture {
  std::string source;
  std::int64_t width = 0, height = 0;
  std::string key;  // of the source, for a message about the file
};

std::optional<Picture> ReadPicture(const Node& owner, bool required) {
  if (!owner.xml()) {
    if (!required && owner.String("image", "").empty()) return std::nullopt;
    Picture out{owner.String("image"), 0, 0, owner.KeyOf("image")};
    out.width = owner.PositiveInt("imagewidth");
    out.height = owner.PositiveInt("imageheight");
    return out;
  }
  const pugi::xml_node element = owner.element().child("image");
  if (!element) {
    if (required) owner.FailAt("image", "missing");
    return std::nullopt;
  }
  const Node image(owner.doc(), element, owner.KeyOf("image"));
  Picture out{image.String("source"), 0, 0, image.KeyOf("source")};
  out.width = image.PositiveInt("width");
  out.height = image.PositiveInt("height");
  return out;
}

// A tileset's own fields, embedded in the map or in a tileset file.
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
  const std::optional<Picture> image = ReadPicture(ts, false);
  if (image) {
    // Every tile must lie inside the picture, which bounds tilecount before a tile is made.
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
    const std::int64_t fitColumns = fitting(image->width, def.tileWidth, stepX);
    const std::int64_t fitRows = fitting(image->height, def.tileHeight, stepY);
    if (columns > fitColumns)
      ts.FailAt("columns", std::to_string(columns) + " columns of " +
                               std::to_string(def.tileWidth) + "-pixel tiles do not fit in the " +
                               std::to_string(image->width) + "-pixel-wide image");
    if (count > columns * fitRows)
      ts.FailAt("tilecount", std::to_string(count) + " tiles do not fit in the image's " +
                                 std::to_string(fitRows) + " rows of " + std::to_string(columns));
    const std::string path = ResolvePath(ts.doc(), image->source, image->key);
    for (int id = 0; id < count; ++id)
      def.tiles[id].sprite = {path, static_cast<int>(margin + (id % columns) * stepX),
                              static_cast<int>(margin + (id / columns) * stepY), def.tileWidth,
                              def.tileHeight};
  }

  // tiles: per-tile data (class, properties, and the image of a collection tile).
  for (const Node& first : ts.Children("tiles", "tile")) {
    const int id = first.Int("id");
    const Node t = first.Rekeyed(ts.ChildKey("tiles", "tile", Label::kId, std::to_string(id)));
    if (image && (id < 0 || id >= count))
      t.FailAt("id", std::to_string(id) + " is outside the tileset's " + std::to_string(count) +
                         " tiles");
    if (id < 0) t.FailAt("id", "must not be negative");
    TileDef& tile = def.tiles[id];
    if (!image) {
      const Picture own = *ReadPicture(t, true);
      const std::int64_t w = own.width, h = own.height;
      // x, y, width, height: the part of the image the tile uses, all of it by default.
      tile.sprite = {ResolvePath(ts.doc(), own.source, own.key), t.Int("x", 0), t.Int("y", 0),
                     t.Int("width", static_cast<int>(w)), t.Int("height", static_cast<int>(h))};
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

// A tileset file (.tsj or .tsx), as a map names it.
TilesetDef ReadTilesetFile(const fs::path& path, const fs::path& root) {
  const Doc doc{path.generic_string(), path.parent_path(), root, IsXmlFile(path)};
  const std::string text = ReadContentFile(path);
  if (doc.xml) {
    const pugi::xml_document xml = ParseXml(text, doc.file);
    return ReadTileset(Node(doc, TopElement(xml, "tileset", doc.file), "tileset"));
  }
  const Json json = ParseContentJson(text, doc.file);
  const Node ts(doc, json, "");
  if (const std::string type = ts.String("type", "tileset"); type != "tileset")
    ts.FailAt("type", "expected \"tileset\", found " + Quoted(type));
  return ReadTileset(ts);
}

// A tileset of the map: firstgid, and either the tileset's fields or source, a tileset file.
TilesetDef ReadTilesetEntry(const Node& entry) {
  const int firstGid = entry.PositiveInt("firstgid");
  TilesetDef def;
  if (entry.Has("source")) {
    const std::string source = entry.String("source");
    const fs::path path = ResolveContentPath(entry.doc().root, entry.doc().dir, source,
                                             entry.doc().file, entry.KeyOf("source"));
    std::error_code ec;
    if (!fs::exists(path, ec))
      entry.FailAt("source", "cannot read " + Quoted(path.generic_string()));
    def = ReadTilesetFile(path, entry.doc().root);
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

  /// The tile of a global id as the field `field` of `at` holds it; `where` says which of many.
  LayerTile Decode(const Node& at, std::string_view field, std::uint32_t raw,
                   const std::string& where = "") const {
    const std::uint32_t gid = raw & ~kFlagBits;
    if (gid == 0) return {};
    int found = -1;
    for (int index : byFirstGid_)
      if (static_cast<std::uint32_t>(First(index)) <= gid) found = index;
    if (found < 0)
      at.FailAt(field, where + "tile id " + std::to_string(gid) + " belongs to no tileset" +
                           (tilesets_->empty() ? " (the map has none)" : ""));
    const TilesetDef& ts = (*tilesets_)[static_cast<size_t>(found)];
    const int id = static_cast<int>(gid - static_cast<std::uint32_t>(ts.firstGid));
    if (!ts.Find(id))
      at.FailAt(field, where + "tile id " + std::to_string(gid) + " is out of range: tileset " +
                           Quoted(ts.name) + " (first id " + std::to_string(ts.firstGid) +
                           ") has no tile " + std::to_string(id));
    return {found, id,
            TileFlip{(raw & kFlipHorizontal) != 0, (raw & kFlipVertical) != 0,
                     (raw & kFlipDiagonal) != 0}};
  }

  /// A JSON value that should be a global id.
  LayerTile Decode(const Node& at, std::string_view field, const Json& value) const {
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0 ||
        value.get<std::uint64_t>() > 0xFFFFFFFFu)
      at.FailAt(field, "expected a tile id (an unsigned 32-bit integer), found " + value.dump());
    return Decode(at, field, value.get<std::uint32_t>());
  }

  /// The field `field` of `at`, which should be a global id.
  LayerTile DecodeField(const Node& at, std::string_view field) const {
    if (const Json* json = at.json()) return Decode(at, field, json->at(std::string(field)));
    const auto v = at.TryInteger(field);
    if (!v || *v < 0 || *v > 0xFFFFFFFF)
      at.FailAt(field,
                "expected a tile id (an unsigned 32-bit integer), found " + at.Describe(field));
    return Decode(at, field, static_cast<std::uint32_t>(*v));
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

// The global ids of a tile layer's cells, in any of the editor's layer formats: in JSON an
// array (CSV) or a base64 string with encoding and compression beside it; in XML a <data>
// element with its encoding and compression, holding CSV or base64 text, or <tile gid> elements.
void ReadLayerData(const Node& layer, const GidDecoder& gids, TileLayer& out) {
  const size_t cells = static_cast<size_t>(out.width) * static_cast<size_t>(out.height);
  out.tiles.reserve(cells);
  std::optional<Node> data;  // where encoding and compression are written
  if (layer.xml()) {
    const pugi::xml_node element = layer.element().child("data");
    if (!element) layer.FailAt("data", "missing");
    data.emplace(layer.doc(), element, layer.KeyOf("data"));
    if (element.child("chunk"))
      layer.FailAt("data", "chunked layer data (infinite maps) is not supported");
  } else {
    if (layer.Has("chunks"))
      layer.FailAt("chunks", "chunked layer data (infinite maps) is not supported");
    data.emplace(layer);
  }
  const std::string encoding = data->String("encoding", layer.xml() ? "xml" : "csv");
  const std::string compression = data->String("compression", "");
  auto decodeAll = [&](const std::vector<std::uint32_t>& ids) {
    for (size_t i = 0; i < ids.size(); ++i)
      out.tiles.push_back(gids.Decode(layer, "data", ids[i], "tile " + std::to_string(i) + ": "));
  };
  const auto tooMany = [&](std::size_t n) {
    layer.FailAt("data", "has " + std::to_string(n) + " tiles, the layer's " +
                             std::to_string(out.width) + "x" + std::to_string(out.height) +
                             " needs " + std::to_string(cells));
  };
  if (encoding != "csv" && encoding != "base64" && (encoding != "xml" || !layer.xml()))
    data->FailAt("encoding", Quoted(encoding) + " is not a layer format; use csv or base64");
  if (encoding == "csv" && !compression.empty())
    data->FailAt("compression", "CSV layer data cannot be compressed");
  if (!compression.empty() && compression != "zlib" && compression != "gzip" &&
      compression != "zstd")
    data->FailAt("compression",
                 Quoted(compression) + " is not a compression; use zlib, gzip or zstd");

  try {
    if (encoding == "base64") {
      const std::string text =
          layer.xml() ? std::string(data->element().text().get()) : layer.String("data");
      decodeAll(DecodeBase64Layer(text, compression, cells));
    } else if (layer.xml() && encoding == "csv") {
      decodeAll(DecodeCsvLayer(data->element().text().get(), cells));
    } else if (layer.xml()) {
      // <tile gid="..."/> per cell, the editor's oldest layer format; a cell without gid is empty.
      const auto elements = data->element().children("tile");
      if (const auto n = static_cast<std::size_t>(std::distance(elements.begin(), elements.end()));
          n != cells)
        tooMany(n);
      for (pugi::xml_node t : elements) {
        const Node tile(layer.doc(), t, data->KeyOf("tile " + std::to_string(out.tiles.size())));
        out.tiles.push_back(tile.Has("gid") ? gids.DecodeField(tile, "gid") : LayerTile{});
      }
    } else {
      // data: one global tile id per cell, row by row from the top; 0 is an empty cell.
      const Json& array = layer.json()->at("data");
      if (!array.is_array())
        layer.FailAt("data", std::string("expected an array, found ") + KindOf(array));
      if (array.size() != cells) tooMany(array.size());
      for (size_t i = 0; i < cells; ++i)
        out.tiles.push_back(gids.Decode(layer, "data[" + std::to_string(i) + "]", array[i]));
    }
  } catch (const LayerDataError& e) {
    layer.FailAt("data", e.what());
  }
}

TileLayer ReadTileLayer(const Node& layer, const TiledMap& map, const GidDecoder& gids) {
  TileLayer out;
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
  if (!layer.xml() && !layer.Has("data") && !layer.Has("chunks")) layer.FailAt("data", "missing");
  ReadLayerData(layer, gids, out);
  return out;
}

// Whether an object has a shape flag: a boolean field in JSON, an empty element in XML.
bool HasShape(const Node& o, const char* shape) {
  if (o.xml()) return static_cast<bool>(o.element().child(shape));
  return o.Has(shape);
}

ObjectLayer ReadObjectLayer(const Node& layer, const TiledMap& map, const GidDecoder& gids,
                            std::size_t objectsSoFar) {
  ObjectLayer out;
  RefuseOffsets(layer);
  const double tw = map.tileWidth, th = map.tileHeight, mapHeight = map.height;
  const std::vector<Node> objects = layer.Children("objects", "object");
  if (objects.size() > kMaxMapObjects - objectsSoFar)
    layer.FailAt(
        layer.xml() ? "object" : "objects",
        "the map has more than the " + std::to_string(kMaxMapObjects) + " objects a map may have");
  for (const Node& first : objects) {
    TiledObject obj;
    obj.id = first.Int("id");  // id: unique in the map, shown in the editor
    const Node o =
        first.Rekeyed(layer.ChildKey("objects", "object", Label::kId, std::to_string(obj.id)));
    if (o.Has("template"))
      o.FailAt("template", "object templates are not supported; detach the object");
    for (const char* shape : {"polygon", "polyline"})
      if (HasShape(o, shape)) o.FailAt(shape, std::string(shape) + " objects are not supported");
    if (o.Number("rotation", 0.0) != 0.0) o.FailAt("rotation", "rotated objects are not supported");
    obj.name = o.String("name", "");
    obj.type = o.String("type", o.String("class", ""));  // type or class: the author's kind
    obj.point = o.xml() ? HasShape(o, "point") : o.Bool("point", false);
    obj.ellipse = o.xml() ? HasShape(o, "ellipse") : o.Bool("ellipse", false);
    obj.visible = o.Bool("visible", true);
    // x, y: pixels from the map's top-left, y down; width, height: pixels. XML leaves out what
    // is 0.
    const std::optional<double> xmlZero = o.xml() ? std::optional<double>(0.0) : std::nullopt;
    const double x = o.Number("x", xmlZero), y = o.Number("y", xmlZero);
    const double w = o.Number("width", 0.0), h = o.Number("height", 0.0);
    double bottom = y + h;  // a rectangle's (x, y) is its top-left corner
    if (obj.point) {
      bottom = y;
    } else if (o.Has("gid")) {
      obj.tile = gids.DecodeField(o, "gid");
      bottom = y;  // a tile object's (x, y) is its bottom-left corner
    }
    obj.position = {static_cast<float>(x / tw), static_cast<float>(mapHeight - bottom / th)};
    if (!obj.point) obj.size = {static_cast<float>(w / tw), static_cast<float>(h / th)};
    obj.properties = ReadProperties(o);
    out.objects.push_back(std::move(obj));
  }
  return out;
}

/// The layers of the map, bottom first, with the layer type of each ("tilelayer",
/// "objectgroup", ...): the JSON array layers, or the layer elements among the map's children.
std::vector<std::pair<std::string, Node>> LayerNodes(const Node& m) {
  std::vector<std::pair<std::string, Node>> out;
  if (!m.xml()) {
    for (const Node& layer : m.Children("layers", "layer", true))
      out.emplace_back(layer.String("type"), layer);
    return out;
  }
  for (pugi::xml_node child : m.element().children()) {
    const std::string name = child.name();
    const std::string type = name == "layer" ? "tilelayer" : name;
    if (type != "tilelayer" && type != "objectgroup" && type != "imagelayer" && type != "group")
      continue;
    out.emplace_back(type, Node(m.doc(), child, name + " " + std::to_string(out.size())));
  }
  return out;
}

TiledMap ReadMap(const Node& m) {
  const Doc& doc = m.doc();
  TiledMap map;
  map.file = doc.file;
  // type: "map"; a tileset file opened by mistake says "tileset".
  if (!m.xml())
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

  const std::vector<Node> tilesets = m.Children("tilesets", "tileset");
  for (const Node& entry : tilesets)
    map.tilesets.push_back(ReadTilesetEntry(entry));
  const GidDecoder gids(map.tilesets);
  if (int dup = gids.DuplicateFirstGid(); dup >= 0)
    tilesets[static_cast<size_t>(dup)].FailAt(
        "firstgid", std::to_string(map.tilesets[static_cast<size_t>(dup)].firstGid) +
                        " is the first id of another tileset too");

  // layers: bottom first. Each has a unique name, which is how the game finds it.
  std::vector<std::string> names;
  std::size_t objects = 0;  // in the layers read so far
  const auto layers = LayerNodes(m);
  for (size_t i = 0; i < layers.size(); ++i) {
    const auto& [type, first] = layers[i];
    const std::string name = first.String("name");
    const Node layer = first.Rekeyed(
        m.ChildKey("layers", first.xml() ? first.element().name() : "layer", Label::kName, name));
    if (std::find(names.begin(), names.end(), name) != names.end())
      layer.FailAt("name", "another layer is named " + Quoted(name) + " too");
    names.push_back(name);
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

TiledMap ParseTiledMap(std::string_view text, const fs::path& path, const fs::path& contentRoot) {
  const Doc doc{path.generic_string(), path.parent_path(),
                contentRoot.empty() ? path.parent_path() : contentRoot, IsXmlFile(path)};
  if (doc.xml) {
    const pugi::xml_document xml = ParseXml(text, doc.file);
    return ReadMap(Node(doc, TopElement(xml, "map", doc.file), "map"));
  }
  const Json root = ParseContentJson(text, doc.file);
  return ReadMap(Node(doc, root, ""));
}

fs::path FindTiledMap(const fs::path& name) {
  const std::string ext = Lower(name.extension().string());
  if (ext == ".tmj" || ext == ".tmx" || ext == ".json") return name;
  fs::path json = name, xml = name;
  json += ".tmj";
  xml += ".tmx";
  std::error_code ec;
  const bool hasJson = fs::exists(json, ec), hasXml = fs::exists(xml, ec);
  if (hasJson && hasXml)
    throw ContentError(xml.generic_string(), "",
                       "the map is there twice, as " + json.filename().string() + " and as " +
                           xml.filename().string() + "; keep one of them");
  return hasXml ? xml : json;
}

bool TiledMapExists(const fs::path& name) {
  std::error_code ec;
  return fs::exists(FindTiledMap(name), ec);
}

TiledMap LoadTiledMap(const fs::path& name, const fs::path& root) {
  const fs::path path = FindTiledMap(name);
  std::error_code ec;
  if (!fs::exists(path, ec)) throw ContentError(path.generic_string(), "file", "cannot be read");
  return ParseTiledMap(ReadContentFile(path, "file"), path, root);
}

}  // namespace engine
