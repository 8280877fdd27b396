#pragma once
// Ids of items, item types and locations that the code names.

#include <string_view>

namespace game {

class ItemId {
 public:
  static constexpr std::string_view empty = "";
  static constexpr std::string_view sword = "sword";
  static constexpr std::string_view bow = "bow";
  /// The weapon of every monster, minion and companion.
  static constexpr std::string_view MonSword = "MonSword";
  static constexpr std::string_view MonBow = "MonBow";
};

class ItemType {
 public:
  static constexpr std::string_view armor = "armor";
  static constexpr std::string_view weapon = "weapon";
};

class LocationId {
 public:
  static constexpr std::string_view home = "home";
};

}  // namespace game
