/*
 * Builds an XML tree from parsed JSON and returns it as text. Scalar fields pass through
 * Attributes without being named, so a new one in the input reaches the output by itself, while
 * nested arrays and objects appear only where a function here asks for them by key. MapToXml
 * writes the map's own attributes and properties, then its tilesets, then its layers in source
 * order; Tileset serves both embedded tilesets and TilesetToXml. The tree is local to each call,
 * so a throw part way returns no half-written text.
 */
#include "tmx_writer.h"

#include <array>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/tilemap/layer_data.h"

namespace tmx {
namespace {

using Json = nlohmann::json;

// The order matters: "mixed" walks this array by index. "mixed" itself is absent because no single
// layer can be stored in it.
constexpr std::array<const char*, 5> kFormats = {"csv", "base64", "zlib", "gzip", "zstd"};

bool Skipped(const std::string& key, std::initializer_list<const char*> skip) {
  for (const char* s : skip)
    if (key == s) return true;
  return false;
}

// A scalar as the editor writes an attribute: its own flags as 0 and 1.
std::string AttributeText(const Json& v) {
  if (v.is_boolean()) return v.get<bool>() ? "1" : "0";
  if (v.is_string()) return v.get<std::string>();
  return v.dump();
}

// Every scalar field of `object` as an attribute of `e`, but those in `skip`.
void Attributes(pugi::xml_node e, const Json& object, std::initializer_list<const char*> skip) {
  // Nested values are passed over here, since an attribute can hold only text; the callers turn
  // the ones they support into child elements.
  for (const auto& [key, value] : object.items())
    if (!value.is_structured() && !Skipped(key, skip))
      e.append_attribute(key.c_str()) = AttributeText(value).c_str();
}

void Properties(pugi::xml_node parent, const Json& owner) {
  const auto it = owner.find("properties");
  if (it == owner.end() || it->empty()) return;
  pugi::xml_node list = parent.append_child("properties");
  for (const Json& p : *it) {
    pugi::xml_node e = list.append_child("property");
    e.append_attribute("name") = p.at("name").get<std::string>().c_str();
    const std::string type = p.value("type", "string");
    // A property without a type attribute is read as a string, so that type is left out.
    if (type != "string") e.append_attribute("type") = type.c_str();
    const Json& value = p.at("value");
    if (value.is_structured())
      throw std::runtime_error("property " + p.at("name").dump() +
                               ": class values are not written");
    // Booleans are spelled out here, unlike the 0 and 1 that AttributeText gives for plain fields.
    e.append_attribute("value") =
        value.is_boolean() ? (value.get<bool>() ? "true" : "false") : AttributeText(value).c_str();
  }
}

// image, imagewidth, imageheight of a tileset or a tile, as an <image> element.
void Image(pugi::xml_node parent, const Json& owner) {
  if (!owner.contains("image")) return;
  pugi::xml_node e = parent.append_child("image");
  e.append_attribute("source") = owner.at("image").get<std::string>().c_str();
  e.append_attribute("width") = owner.at("imagewidth").get<int>();
  e.append_attribute("height") = owner.at("imageheight").get<int>();
}

void Tileset(pugi::xml_node e, const Json& ts) {
  // The image keys are held back because Image writes them as a child element. An embedded
  // tileset's firstgid is not in the list, so it becomes an attribute.
  Attributes(e, ts, {"type", "image", "imagewidth", "imageheight", "transparentcolor"});
  Properties(e, ts);
  Image(e, ts);
  for (const Json& tile : ts.value("tiles", Json::array())) {
    pugi::xml_node t = e.append_child("tile");
    // Unlike on a map, layer or tileset, "type" is kept here: on a tile it is the author's data,
    // not the kind of JSON node.
    Attributes(t, tile, {"image", "imagewidth", "imageheight"});
    Properties(t, tile);
    Image(t, tile);
  }
}

// Puts a comma after each id but the last, even at a row's end: ids 1 2 3 4 with width 2 give
// "1,2," and "3,4" on separate lines. The width divides, so it must not be zero.
std::string CsvText(const std::vector<std::uint32_t>& ids, int width) {
  std::string out = "\n";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    out += std::to_string(ids[i]);
    if (i + 1 < ids.size()) out += ',';
    if ((i + 1) % static_cast<std::size_t>(width) == 0) out += '\n';
  }
  return out;
}

void TileLayer(pugi::xml_node parent, const Json& layer, const std::string& format) {
  // A missing encoding counts as CSV, which in JSON is a plain array of numbers. Other encodings
  // hold a string, which the read into ids below could not take.
  if (layer.value("encoding", "csv") != "csv" || layer.contains("chunks"))
    throw std::runtime_error("layer " + layer.value("name", "?") +
                             ": only CSV layers of finite maps are converted");
  pugi::xml_node e = parent.append_child("layer");
  // The source's encoding and compression describe the JSON, so they are dropped; the new ones go
  // on the data element.
  Attributes(e, layer, {"type", "x", "y", "encoding", "compression"});
  Properties(e, layer);
  // Ids stay unsigned 32-bit because the editor keeps flip flags in the top bits.
  const std::vector<std::uint32_t> ids = layer.at("data").get<std::vector<std::uint32_t>>();
  pugi::xml_node data = e.append_child("data");
  if (format == "csv") {
    data.append_attribute("encoding") = "csv";
    data.text() = CsvText(ids, layer.at("width").get<int>()).c_str();
    return;
  }
  data.append_attribute("encoding") = "base64";
  // Plain base64 is the encoder's empty compression name, and gets no compression attribute.
  const std::string compression = format == "base64" ? "" : format;
  if (!compression.empty()) data.append_attribute("compression") = compression.c_str();
  data.text() = ("\n   " + engine::EncodeBase64Layer(ids, compression) + "\n  ").c_str();
}

void ObjectGroup(pugi::xml_node parent, const Json& layer) {
  pugi::xml_node e = parent.append_child("objectgroup");
  Attributes(e, layer, {"type", "x", "y"});
  Properties(e, layer);
  for (const Json& object : layer.value("objects", Json::array())) {
    pugi::xml_node o = e.append_child("object");
    Attributes(o, object, {"point", "ellipse"});
    Properties(o, object);
    // A shape flag in JSON becomes an empty child element, and a false or missing flag writes
    // nothing.
    for (const char* shape : {"point", "ellipse"})
      if (object.value(shape, false)) o.append_child(shape);
    for (const char* shape : {"polygon", "polyline", "text"})
      if (object.contains(shape))
        throw std::runtime_error("object " + object.value("name", "?") + ": " + shape +
                                 " objects are not converted");
  }
}

std::string Text(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, " ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

// Call this before adding the root element, since nodes are saved in the order they were appended.
pugi::xml_node Declared(pugi::xml_document& doc) {
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  return decl;
}

}  // namespace

bool IsLayerFormat(std::string_view data) {
  if (data == "mixed") return true;
  for (const char* f : kFormats)
    if (data == f) return true;
  return false;
}

std::string MapToXml(const Json& map, const Options& options) {
  // Without this check an unknown name would get as far as TileLayer and be handed to the encoder
  // as a compression.
  if (!IsLayerFormat(options.data))
    throw std::runtime_error("unknown layer format \"" + options.data + "\"");
  pugi::xml_document doc;
  Declared(doc);
  pugi::xml_node m = doc.append_child("map");
  Attributes(m, map, {"type"});
  Properties(m, map);
  for (const Json& ts : map.value("tilesets", Json::array())) {
    pugi::xml_node e = m.append_child("tileset");
    // With no source the tileset is embedded and written out whole; otherwise only its firstgid
    // and file reference are kept.
    if (!ts.contains("source")) {
      Tileset(e, ts);
      continue;
    }
    e.append_attribute("firstgid") = ts.at("firstgid").get<int>();
    std::filesystem::path source = ts.at("source").get<std::string>();
    // With ".tsx", "sets/town.tsj" becomes "sets/town.tsx"; the folder part stays.
    if (!options.tilesetExtension.empty()) source.replace_extension(options.tilesetExtension);
    e.append_attribute("source") = source.generic_string().c_str();
  }
  std::size_t tileLayers = 0;
  for (const Json& layer : map.at("layers")) {
    const std::string type = layer.at("type").get<std::string>();
    if (type == "tilelayer") {
      // With five formats, tile layers 0 to 4 take one each and layer 5 is CSV again. Object
      // groups do not advance the count.
      const std::string format =
          options.data == "mixed" ? kFormats[tileLayers % kFormats.size()] : options.data;
      TileLayer(m, layer, format);
      ++tileLayers;
    } else if (type == "objectgroup") {
      ObjectGroup(m, layer);
    } else {
      throw std::runtime_error("layer " + layer.value("name", "?") + ": \"" + type +
                               "\" layers are not converted");
    }
  }
  return Text(doc);
}

std::string TilesetToXml(const Json& tileset) {
  pugi::xml_document doc;
  Declared(doc);
  Tileset(doc.append_child("tileset"), tileset);
  return Text(doc);
}

}  // namespace tmx
