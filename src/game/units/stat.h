#pragma once
// Stat lines: a flat part and a multiplier, each growing linearly with a level. Every number that
// describes a unit or an item is one. All arithmetic is in 32-bit floats, in the order written.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/units/ordered_map.h"

namespace game {

/// Counts the changes that can move a unit's summed stats: a stat line added, replaced or reached
/// for writing, a definition's level or equip flag written, an item entity gone. A unit keeps its
/// sums while the count stands. One count for the game: such changes are rare next to the reads,
/// and a sum cannot tell which definitions it read.
class StatChanges {
 public:
  [[nodiscard]] static std::uint64_t Count() { return count_; }
  static void Note() { ++count_; }

 private:
  static inline std::uint64_t count_ = 1;
};

/// A plain field that summed stats read: reads like a T, and every write is counted.
template <class T>
class StatInput {
 public:
  constexpr StatInput(T value = T{}) : value_(value) {}  // implicit: stands for a plain T
  constexpr StatInput(const StatInput& other) = default;
  StatInput& operator=(const StatInput& other) { return *this = other.value_; }
  StatInput& operator=(T value) {
    value_ = value;
    StatChanges::Note();
    return *this;
  }
  StatInput& operator+=(T step) { return *this = value_ + step; }
  constexpr operator T() const { return value_; }  // implicit: stands for a plain T

 private:
  T value_;
};

/// The stat ids, in declaration order.
class StatId {
 public:
  static constexpr std::string_view hp = "hp";              // whole points
  static constexpr std::string_view mve_spd = "mve_spd";    // tenths of a world unit per second
  static constexpr std::string_view atk_dst = "atk_dst";    // world units beyond both radii
  static constexpr std::string_view atk_spd = "atk_spd";    // hundredths of a second between uses
  static constexpr std::string_view view_dst = "view_dst";  // world units
  static constexpr std::string_view dmg = "dmg";
  static constexpr std::string_view knock = "knock";              // hundredths; no rule reads it
  static constexpr std::string_view stun = "stun";                // no rule reads it
  static constexpr std::string_view crit = "crit";                // no rule reads it
  static constexpr std::string_view def = "def";                  // subtracted from every hit taken
  static constexpr std::string_view ignore_stun = "ignore_stun";  // no rule reads it
  static constexpr std::string_view dodge = "dodge";              // no rule reads it
  /// The twelve ids in declaration order.
  static constexpr std::array<std::string_view, 12> kAll = {
      hp, mve_spd, atk_dst, atk_spd, view_dst, dmg, knock, stun, crit, def, ignore_stun, dodge};
  static constexpr int kCount = static_cast<int>(kAll.size());

  /// A new list of the twelve ids in declaration order.
  [[nodiscard]] static std::vector<std::string> GetAll();
};

/// The base attributes; only labels on stat lines, no formula reads them.
class BaseStatId {
 public:
  static constexpr std::string_view STR = "STR";
  static constexpr std::string_view DEX = "DEX";
  static constexpr std::string_view INT = "INT";
};

/// The record of one base attribute. Units keep a map of them that nothing fills.
struct BaseStatus {
  int statusLevel = 0;
  std::map<std::string, float> growStats;
};

class Stat {
 public:
  Stat() = default;
  Stat(std::string_view statId, float addValue, float multValue, float addUpValue,
       float multUpValue);

  std::string id;
  float add = 0;   // flat value at level 0
  float mult = 0;  // multiplier at level 0; 0 means no bonus
  std::string baseScaler;
  float addUp = 0;   // growth of the flat value per level
  float multUp = 0;  // growth of the multiplier per level

  /// Sets the label and returns this line, so that it chains onto Status::AddStat.
  Stat& BaseScaler(std::string_view value);

  [[nodiscard]] float ResultAdd(int level) const;
  [[nodiscard]] float ResultMult(int level) const;
  /// A + A * M at the level: the product rounded to a float, then added.
  [[nodiscard]] float Result(int level) const;
  [[nodiscard]] bool ResultIsNull(int level) const;
  /// "Result=add+add*mult", each number in its shortest float form.
  [[nodiscard]] std::string ToString(int level) const;

  /// Zeroes the flat part and the multiplier; growth stays.
  void Reset();
  void Add(const Stat& other);
  void Mult(float f);
  /// Same id, parts and growth; the label is not copied.
  [[nodiscard]] Stat copy() const;
};

/// An ordered map of stat lines whose every way in for writing is counted in StatChanges.
class StatLines : public OrderedMap<Stat> {
  using Base = OrderedMap<Stat>;

 public:
  StatLines() = default;
  StatLines(const StatLines&) = default;
  StatLines(StatLines&&) noexcept = default;
  StatLines& operator=(const StatLines& other) {
    StatLines copy(other);  // the entries' keys are const: they are copied, then moved in
    return *this = std::move(copy);
  }
  StatLines& operator=(StatLines&& other) noexcept {
    StatChanges::Note();
    Base::operator=(std::move(other));
    return *this;
  }
  ~StatLines() = default;

  [[nodiscard]] Stat* Find(std::string_view key) {
    StatChanges::Note();
    return Base::Find(key);
  }
  [[nodiscard]] const Stat* Find(std::string_view key) const { return Base::Find(key); }
  [[nodiscard]] Stat& At(std::string_view key) {
    StatChanges::Note();
    return Base::At(key);
  }
  [[nodiscard]] const Stat& At(std::string_view key) const { return Base::At(key); }
  Stat& Set(std::string_view key, Stat value) {
    StatChanges::Note();
    return Base::Set(key, std::move(value));
  }
  Stat& Add(std::string_view key, Stat value) {
    StatChanges::Note();
    return Base::Add(key, std::move(value));
  }
  void clear() {
    StatChanges::Note();
    Base::clear();
  }
  auto begin() {
    StatChanges::Note();
    return Base::begin();
  }
  auto end() { return Base::end(); }
  [[nodiscard]] auto begin() const { return Base::begin(); }
  [[nodiscard]] auto end() const { return Base::end(); }
};

/// The stat lines of one definition, at most one per id, in the order the ids were first added.
class Status {
 public:
  StatLines map;

  // Inline, so that a constant id's tag is worked out at compile time.
  [[nodiscard]] Stat* GetStat(std::string_view id) { return map.Find(id); }
  [[nodiscard]] const Stat* GetStat(std::string_view id) const { return map.Find(id); }
  /// Result of the line at the level, 0 without one.
  [[nodiscard]] float GetResult(std::string_view id, int level) const;
  /// Stores a new line under the id, replacing any line there (its label too). The reference is
  /// good until the next line with a new id is added.
  Stat& AddStat(std::string_view id, float add, float mult = 0, float addUp = 0, float multUp = 0);
  /// Stores a copy of each of `other`'s lines; lines of ids that `other` lacks stay.
  void CopyFrom(const Status& other);
};

/// A float converted to an integer toward zero; out-of-range values saturate and NaN gives 0, so
/// that authored numbers can never make the conversion undefined.
[[nodiscard]] int TruncToInt(float value);

/// The shortest text that reads back as the same float ("24", "0.5", "12.5").
[[nodiscard]] std::string FloatText(float value);

}  // namespace game
