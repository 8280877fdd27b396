/*
 * Finds a custom property by name and words the ContentError for one that is missing or mistyped.
 * The header's Read goes through Find to ThrowMistyped, and Require adds ThrowMissing.
 */
#include "engine/tilemap/properties.h"

#include "engine/core/content_error.h"

namespace engine {

const char* PropertyTypeName(PropertyType type) {
  switch (type) {
    case PropertyType::String:
      return "string";
    case PropertyType::Int:
      return "int";
    case PropertyType::Float:
      return "float";
    case PropertyType::Bool:
      return "bool";
    case PropertyType::Color:
      return "color";
    case PropertyType::File:
      return "file";
    case PropertyType::Object:
      return "object";
  }
  return "?";
}

// Scans in order, so the first match wins. The pointer aims into items, and growing that vector
// can leave it dangling.
const Property* Properties::Find(std::string_view name) const {
  for (const Property& p : items)
    if (p.name == name) return &p;
  return nullptr;
}

std::string Properties::KeyOf(std::string_view name) const {
  std::string out = key_;
  if (xml_) {
    out += " property \"";
    out += name;
    out += '"';
  } else {
    // No leading dot for an empty key: "speed" stays "speed", while key "properties" gives
    // "properties.speed".
    if (!out.empty()) out += '.';
    out += name;
  }
  return out;
}

// The found type comes from p.type, not the variant, so file and string stay distinct though both
// hold std::string.
void Properties::ThrowMistyped(const Property& p, const char* wanted) const {
  throw ContentError(file_, KeyOf(p.name),
                     std::string("expected a property of type ") + wanted + ", found type " +
                         PropertyTypeName(p.type));
}

void Properties::ThrowMissing(std::string_view name, const char* wanted) const {
  throw ContentError(file_, KeyOf(name),
                     std::string("missing (a property of type ") + wanted + " is required)");
}

}  // namespace engine
