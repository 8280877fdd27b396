/*
 * Reads typed fields from one element of a map or tileset file, with the JSON object and the XML
 * element behind the same calls. The Try functions return nothing for a value that is absent or of
 * the wrong type, and the strict readers such as Int and String turn that into a ContentError
 * through Mistyped and Fail. Each node carries the key it is known by in messages, and Children
 * builds longer keys as the reader descends. A node only points at its Doc and JSON value, so both
 * must outlive it and its copies.
 */
#include "engine/tilemap/tiled_node.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <limits>

#include "engine/core/content_error.h"

namespace engine::tiled {
namespace {

using Json = nlohmann::json;

// An empty key belongs to the top element, whose fields then stand alone: "width" rather than
// ".width".
std::string Join(const std::string& key, std::string_view field, char by) {
  if (key.empty()) return std::string(field);
  std::string out = key;
  out += by;
  out += field;
  return out;
}

bool FitsInt(std::int64_t v) {
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

}  // namespace

// Integers and other numbers are told apart so that 1.5 in an integer field reads "expected an
// integer, found a number".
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

std::string Quoted(std::string_view s) {
  // Appended rather than "\"" + s: GCC 12 at -O3 takes the prepend for an overlapping copy.
  std::string out = "\"";
  out += s;
  out += '"';
  return out;
}

// The object check runs here once, so the field lookups below can take an object for granted. Most
// methods choose the format by whether json_ is set, while KeyOf and ChildKey go by the Doc's xml
// flag, so the flag must match the constructor used.
Node::Node(const Doc& doc, const Json& value, std::string key)
    : doc_(&doc), json_(&value), key_(std::move(key)) {
  if (!value.is_object()) Fail(key_, std::string("expected an object, found ") + KindOf(value));
}

Node::Node(const Doc& doc, pugi::xml_node element, std::string key)
    : doc_(&doc), element_(element), key_(std::move(key)) {}

Node Node::Rekeyed(std::string key) const {
  Node out = *this;
  out.key_ = std::move(key);
  return out;
}

std::string Node::KeyOf(std::string_view field) const {
  return Join(key_, field, xml() ? ' ' : '.');
}

// Under the key `objectgroup "spawns"`, the object with id 3 becomes `objectgroup "spawns" object
// 3` in XML. Under `layers[spawns]` it becomes `layers[spawns].objects[id=3]` in JSON, where "id="
// keeps an id from being taken for an index.
std::string Node::ChildKey(std::string_view array, std::string_view element, Label kind,
                           std::string_view label) const {
  if (!xml()) {
    std::string out = Join(key_, array, '.');
    out += '[';
    if (kind == Label::kId) out += "id=";
    out += label;
    out += ']';
    return out;
  }
  // The children of the file's top element are named by themselves: `layer "ground"`.
  std::string out = element_.parent().type() == pugi::node_document ? "" : key_ + " ";
  out += element;
  out += ' ';
  out += kind == Label::kName ? Quoted(label) : std::string(label);
  return out;
}

void Node::Fail(const std::string& key, const std::string& message) const {
  throw ContentError(doc_->file, key, message);
}

void Node::FailAt(std::string_view field, const std::string& message) const {
  Fail(KeyOf(field), message);
}

bool Node::Has(std::string_view field) const {
  if (json_) return json_->contains(field);
  // Tests whether the attribute exists, not whether it has text: name="" counts as there.
  return !element_.attribute(std::string(field).c_str()).empty();
}

std::string Node::Describe(std::string_view field) const {
  if (json_) {
    auto it = json_->find(field);
    return it == json_->end() ? "nothing" : KindOf(*it);
  }
  const std::string text = element_.attribute(std::string(field).c_str()).value();
  // Long values are cut to 40 bytes so that one attribute cannot swamp the message.
  constexpr std::size_t kMax = 40;
  return Quoted(text.size() > kMax ? text.substr(0, kMax) + "..." : text);
}

std::optional<std::int64_t> Node::TryInteger(std::string_view field) const {
  if (json_) {
    auto it = json_->find(field);
    if (it == json_->end() || !it->is_number_integer()) return std::nullopt;
    // An unsigned value above the 64-bit signed maximum would turn negative when converted. Pinned
    // to the maximum, it is still an integer, and Int then refuses it as out of range rather than
    // as mistyped.
    if (it->is_number_unsigned() &&
        it->get<std::uint64_t>() > std::uint64_t{std::numeric_limits<std::int64_t>::max()})
      return std::numeric_limits<std::int64_t>::max();
    return it->get<std::int64_t>();
  }
  const std::string_view text = element_.attribute(std::string(field).c_str()).value();
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be consumed: "12px" and "1.5" stop early and are not integers.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<double> Node::TryNumber(std::string_view field) const {
  if (json_) {
    auto it = json_->find(field);
    // Integers pass as well, so 3 reads as 3.0.
    if (it == json_->end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
  }
  const std::string text = element_.attribute(std::string(field).c_str()).value();
  // strtod also takes leading spaces, hexadecimal, "inf" and "nan"; limiting the characters first
  // keeps those out.
  if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos)
    return std::nullopt;
  char* end = nullptr;
  // strtod reports overflow only through errno and leaves it alone on success, so an older error
  // has to be cleared first.
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || errno == ERANGE) return std::nullopt;
  return v;
}

std::optional<bool> Node::TryBool(std::string_view field) const {
  if (json_) {
    auto it = json_->find(field);
    if (it == json_->end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
  }
  // The editor writes 0 and 1 for its own flags and true and false for properties.
  const std::string_view text = element_.attribute(std::string(field).c_str()).value();
  if (text == "1" || text == "true") return true;
  if (text == "0" || text == "false") return false;
  return std::nullopt;
}

std::optional<std::string> Node::TryString(std::string_view field) const {
  if (json_) {
    auto it = json_->find(field);
    if (it == json_->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  }
  const pugi::xml_attribute a = element_.attribute(std::string(field).c_str());
  if (a.empty()) return std::nullopt;
  return std::string(a.value());
}

// Callers come here once a typed read has failed, and the Has test separates an absent field from
// one of the wrong type. It does not return, which is why they may dereference their optional
// right after it.
void Node::Mistyped(std::string_view field, const char* wanted) const {
  if (!Has(field)) FailAt(field, "missing");
  FailAt(field, std::string("expected ") + wanted + ", found " + Describe(field));
}

int Node::Int(std::string_view field) const {
  const auto v = TryInteger(field);
  if (!v) Mistyped(field, "an integer");
  if (!FitsInt(*v)) {
    // Describe would only say "an integer" for JSON, so the number itself is printed; for XML it
    // already quotes the text.
    if (json_) FailAt(field, "is out of range: " + json_->at(std::string(field)).dump());
    FailAt(field, "is out of range: " + Describe(field));
  }
  return static_cast<int>(*v);
}

// The fallback covers only an absent field. One that is present but mistyped or out of range still
// throws, and the other readers with a fallback treat a mistyped value the same way.
int Node::Int(std::string_view field, int fallback) const {
  return Has(field) ? Int(field) : fallback;
}

int Node::PositiveInt(std::string_view field) const {
  const int v = Int(field);
  if (v <= 0) FailAt(field, "must be greater than 0, found " + std::to_string(v));
  return v;
}

double Node::Number(std::string_view field, std::optional<double> fallback) const {
  if (fallback && !Has(field)) return *fallback;
  const auto v = TryNumber(field);
  if (!v) Mistyped(field, "a number");
  return *v;
}

bool Node::Bool(std::string_view field, bool fallback) const {
  if (!Has(field)) return fallback;
  const auto v = TryBool(field);
  if (!v) Mistyped(field, "a boolean");
  return *v;
}

std::string Node::String(std::string_view field) const {
  auto v = TryString(field);
  if (!v) Mistyped(field, "a string");
  return *std::move(v);
}

std::string Node::String(std::string_view field, std::string fallback) const {
  return Has(field) ? String(field) : fallback;
}

// Entries get their index as key, and a caller can swap it through Rekeyed once the name or id is
// read. A JSON entry that is not an object throws from the Node constructor, under a key such as
// layers[2]. XML children have no enclosing array that could be absent, so `required` matters only
// for JSON.
std::vector<Node> Node::Children(std::string_view array, std::string_view element,
                                 bool required) const {
  std::vector<Node> out;
  if (json_) {
    auto it = json_->find(array);
    if (it == json_->end()) {
      if (required) FailAt(array, "missing");
      return out;
    }
    if (!it->is_array()) Mistyped(array, "an array");
    for (std::size_t i = 0; i < it->size(); ++i)
      out.emplace_back(*doc_, (*it)[i], ChildKey(array, element, Label::kIndex, std::to_string(i)));
    return out;
  }
  const std::string name(element);
  for (pugi::xml_node child : element_.children(name.c_str()))
    out.emplace_back(*doc_, child,
                     ChildKey(array, element, Label::kIndex, std::to_string(out.size())));
  return out;
}

}  // namespace engine::tiled
