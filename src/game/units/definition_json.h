#pragma once
// Definitions from content files: one JSON object per file, named by its id. "kind" picks the
// type (player, bot, sword, bow, armor) and the other keys are that type's stored fields; a
// key the type does not know, or a value of the wrong type, is a content error naming the file
// and the key. Absent keys keep the type's defaults.
//
// Keys by kind (int: a whole number that fits 32 bits; number: any number):
//   every kind   kind (text, required), icon (text: a sprite name)
//   player, bot  template (text: the scene template of the figure), hp, dmg, hpUp, dmgUp,
//                level, kills (int), equipped (bool), lastPosition ([x, y] or [x, y, z]),
//                reviveDefenseTimer (number), createMobs ([{"id": text, "level": int}, ...]),
//                lootStart (number)
//   player       reviveCount (int)
//   sword, bow,  buyWalletId (text), buyPrice, upPrice, level, fastSlot (int), equipped (bool),
//   armor        type (text), sold (bool)
//   sword, bow   dmg, dmgUp (int)
//   armor        hp, hpUp (int)

#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"
#include "game/units/mob_save.h"
#include "game/units/stat.h"

namespace game {

class EntitySo;
class ItemSo;
class UnitSo;
class Wallet;

/// Reads typed fields of one JSON object and remembers which keys were read. Every read of a
/// present key with the wrong type throws engine::ContentError("[file] key: ...").
class FieldReader {
 public:
  /// `doc` must outlive the reader; `file` names it in messages, and `where` (a key path such
  /// as "createMobs[2]") goes before the keys of a nested object.
  FieldReader(const nlohmann::json& doc, std::string file, std::string where = "");

  void Int(std::string_view key, int& out);
  void Float(std::string_view key, float& out);
  void Bool(std::string_view key, bool& out);
  void Int(std::string_view key, StatInput<int>& out) { Through(key, out, &FieldReader::Int); }
  void Bool(std::string_view key, StatInput<bool>& out) { Through(key, out, &FieldReader::Bool); }
  void String(std::string_view key, std::string& out);
  void Vec3(std::string_view key, engine::Vec3& out);
  void MobSaves(std::string_view key, std::vector<MobSave>& out);

  /// Throws ContentError naming the first key (in file order) that no read asked for.
  void RejectUnknown() const;
  [[nodiscard]] const std::string& file() const { return file_; }

 private:
  template <class T>
  void Through(std::string_view key, StatInput<T>& out,
               void (FieldReader::*read)(std::string_view, T&)) {
    T value = out;
    (this->*read)(key, value);
    out = value;
  }
  const nlohmann::json* Take(std::string_view key);
  [[nodiscard]] std::string Path(std::string_view key) const;

  const nlohmann::json& doc_;
  std::string file_;
  std::string where_;
  std::set<std::string, std::less<>> read_;
};

/// One entry of the kind table.
struct DefinitionKind {
  std::string_view kind;
  bool unit;  // a unit definition (else an item definition)
  std::shared_ptr<EntitySo> (*make)();
};

/// Every kind a content file may name.
[[nodiscard]] std::span<const DefinitionKind> DefinitionKinds();
/// The entry of `kind`, or nullptr.
[[nodiscard]] const DefinitionKind* FindDefinitionKind(std::string_view kind);

/// A unit definition from a file under the units folder, named `id` and set up; a player's
/// purse becomes `playerWallet`. Throws ContentError for a document that is not an object, a
/// missing or unknown kind (an item kind included), and any bad or unknown field.
[[nodiscard]] std::shared_ptr<UnitSo> ReadUnitSo(const nlohmann::json& doc, std::string_view id,
                                                 const std::string& file,
                                                 std::shared_ptr<Wallet> playerWallet);
/// An item definition from a file under the items folder, named `id`; the same errors.
[[nodiscard]] std::shared_ptr<ItemSo> ReadItemSo(const nlohmann::json& doc, std::string_view id,
                                                 const std::string& file);

}  // namespace game
