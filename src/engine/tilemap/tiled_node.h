#pragma once
// An element of a map or tileset file being read, in either of the editor's formats: an object
// of a JSON file (.tmj, .tsj) or an element of an XML file (.tmx, .tsx). The reader asks both the
// same questions (an attribute as an integer, the list of layers) and every complaint names the
// file and the element the way its format spells it: `layers[ground].data` in JSON,
// `layer "ground" data` in XML. Internal to the map reader.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine::tiled {

/// A file being read.
struct Doc {
  std::string file;
  std::filesystem::path dir;   // what relative paths inside it are relative to
  std::filesystem::path root;  // the folder every path it names must stay in
  bool xml = false;
};

class Node {
 public:
  /// A JSON value, which must be an object.
  Node(const Doc& doc, const nlohmann::json& value, std::string key);
  /// An XML element.
  Node(const Doc& doc, pugi::xml_node element, std::string key);

  [[nodiscard]] const Doc& doc() const { return *doc_; }
  [[nodiscard]] bool xml() const { return doc_->xml; }
  [[nodiscard]] const std::string& key() const { return key_; }
  [[nodiscard]] pugi::xml_node element() const { return element_; }
  [[nodiscard]] const nlohmann::json* json() const { return json_; }
  /// The same element under another key (once its name or id is known).
  [[nodiscard]] Node Rekeyed(std::string key) const;

  /// How a field of this element is named in a message: "a.b" in JSON, "a b" in XML.
  [[nodiscard]] std::string KeyOf(std::string_view field) const;
  /// What a child is known by in a message: its place, its name or its id.
  enum class Label { kIndex, kName, kId };
  /// The key of one of its children: in JSON the entry of the array `array` ("tilesets[0]",
  /// "layers[ground]", "objects[id=3]"), in XML the element `element` ("tileset 0",
  /// "layer \"ground\"", "object 3").
  [[nodiscard]] std::string ChildKey(std::string_view array, std::string_view element, Label kind,
                                     std::string_view label) const;

  [[noreturn]] void Fail(const std::string& key, const std::string& message) const;
  [[noreturn]] void FailAt(std::string_view field, const std::string& message) const;

  /// Whether the field (a JSON key, an XML attribute) is there.
  [[nodiscard]] bool Has(std::string_view field) const;
  /// What the field holds, for a message: "a string" in JSON, its quoted text in XML.
  [[nodiscard]] std::string Describe(std::string_view field) const;

  // The field as a value of a type; nothing when it is absent or of another type.
  [[nodiscard]] std::optional<std::int64_t> TryInteger(std::string_view field) const;
  [[nodiscard]] std::optional<double> TryNumber(std::string_view field) const;
  [[nodiscard]] std::optional<bool> TryBool(std::string_view field) const;
  [[nodiscard]] std::optional<std::string> TryString(std::string_view field) const;

  // The field, where a missing or mistyped one is a ContentError naming it.
  [[nodiscard]] int Int(std::string_view field) const;
  [[nodiscard]] int Int(std::string_view field, int fallback) const;
  [[nodiscard]] int PositiveInt(std::string_view field) const;
  [[nodiscard]] double Number(std::string_view field, std::optional<double> fallback = {}) const;
  [[nodiscard]] bool Bool(std::string_view field, bool fallback) const;
  [[nodiscard]] std::string String(std::string_view field) const;
  [[nodiscard]] std::string String(std::string_view field, std::string fallback) const;

  /// The children: the objects of the JSON array `array` (absent reads as none unless
  /// `required`), or the XML child elements named `element`; keyed by their index.
  [[nodiscard]] std::vector<Node> Children(std::string_view array, std::string_view element,
                                           bool required = false) const;

 private:
  [[noreturn]] void Mistyped(std::string_view field, const char* wanted) const;

  const Doc* doc_;
  const nlohmann::json* json_ = nullptr;
  pugi::xml_node element_;
  std::string key_;
};

/// The kind of a JSON value, for messages ("an integer", "a string").
[[nodiscard]] const char* KindOf(const nlohmann::json& v);
[[nodiscard]] std::string Quoted(std::string_view s);

}  // namespace engine::tiled
