#pragma once
// Custom properties that authors give maps, layers, objects and tiles in the editor, typed as the
// editor types them. Reading one as another type is a content error naming the file and the
// property, so a mistyped field stops start-up instead of turning into a silent default.

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class PropertyType { String, Int, Float, Bool, Color, File, Object };

/// A property that refers to another object of the map by its id; 0 refers to none.
struct ObjectRef {
  int id = 0;
  friend constexpr bool operator==(ObjectRef, ObjectRef) = default;
};

struct Property {
  std::string name;
  PropertyType type = PropertyType::String;
  /// string and file: std::string (a file as written, relative to the file that names it);
  /// int: int; float: float; bool: bool; color: Color; object: ObjectRef.
  std::variant<std::string, int, float, bool, Color, ObjectRef> value;
};

class Properties {
 public:
  Properties() = default;
  /// `file` and `key` say where the properties were read, for error messages: a property is
  /// named "key.name", or `key property "name"` when `xml` (the element of an XML file).
  Properties(std::string file, std::string key, bool xml = false)
      : file_(std::move(file)), key_(std::move(key)), xml_(xml) {}

  /// In the order of the file; names are unique.
  std::vector<Property> items;

  [[nodiscard]] const Property* Find(std::string_view name) const;
  [[nodiscard]] bool Has(std::string_view name) const { return Find(name) != nullptr; }

  /// The value of a property, nothing when it is absent. T is one of std::string (for string and
  /// file), int, float (an int property reads as float too), bool, Color, ObjectRef. Throws
  /// ContentError when the property has another type.
  template <class T>
  [[nodiscard]] std::optional<T> Read(std::string_view name) const {
    static_assert(std::is_same_v<T, std::string> || std::is_same_v<T, int> ||
                      std::is_same_v<T, float> || std::is_same_v<T, bool> ||
                      std::is_same_v<T, Color> || std::is_same_v<T, ObjectRef>,
                  "not a property value type");
    const Property* p = Find(name);
    if (!p) return std::nullopt;
    if constexpr (std::is_same_v<T, float>)
      if (const int* i = std::get_if<int>(&p->value)) return static_cast<float>(*i);
    if (const T* v = std::get_if<T>(&p->value)) return *v;
    ThrowMistyped(*p, TypeName<T>());
  }
  /// The value, or `fallback` when the property is absent.
  template <class T>
  [[nodiscard]] T Get(std::string_view name, T fallback) const {
    return Read<T>(name).value_or(std::move(fallback));
  }
  /// The value; a missing property is a ContentError too.
  template <class T>
  [[nodiscard]] T Require(std::string_view name) const {
    if (auto v = Read<T>(name)) return *std::move(v);
    ThrowMissing(name, TypeName<T>());
  }

  [[nodiscard]] const std::string& file() const { return file_; }
  [[nodiscard]] const std::string& key() const { return key_; }
  /// How the property `name` is named in a message.
  [[nodiscard]] std::string KeyOf(std::string_view name) const;

 private:
  template <class T>
  static constexpr const char* TypeName() {
    if constexpr (std::is_same_v<T, std::string>) return "string";
    if constexpr (std::is_same_v<T, int>) return "int";
    if constexpr (std::is_same_v<T, float>) return "float";
    if constexpr (std::is_same_v<T, bool>) return "bool";
    if constexpr (std::is_same_v<T, Color>) return "color";
    if constexpr (std::is_same_v<T, ObjectRef>) return "object";
  }
  [[noreturn]] void ThrowMistyped(const Property& p, const char* wanted) const;
  [[noreturn]] void ThrowMissing(std::string_view name, const char* wanted) const;

  std::string file_;
  std::string key_;
  bool xml_ = false;
};

/// The name the editor gives a property type ("string", "int", ...).
[[nodiscard]] const char* PropertyTypeName(PropertyType type);

}  // namespace engine
