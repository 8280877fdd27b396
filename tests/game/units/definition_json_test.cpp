/*
 * Feeds small JSON texts to the unit and item definition readers and checks the objects or the
 * errors that come back. The "kind" key picks the concrete class, the remaining keys fill its
 * fields, and an absent key leaves the field's default. A unit comes back with its stat lines
 * already built, while an item's lines stay empty until its entity is made. Content that does not
 * fit ends in a ContentError whose text starts with the file name and leads to the offending key.
 */
#include "game/units/definition_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/content_error.h"
#include "game/units/definitions.h"

namespace game {
namespace {

using nlohmann::json;

// These names appear literally in the expected messages below, so a change here must be repeated
// there.
constexpr const char* kUnitFile = "defs/units/slime.json";
constexpr const char* kItemFile = "defs/items/tool_slime.json";

// Parses and reads in one step under a fixed id and file. The purse is optional; only the player
// test passes one, to check that the definition ends up holding it.
std::shared_ptr<UnitSo> Unit(const char* text, std::shared_ptr<Wallet> purse = nullptr) {
  return ReadUnitSo(json::parse(text), "slime", kUnitFile, std::move(purse));
}
std::shared_ptr<ItemSo> Item(const char* text) {
  return ReadItemSo(json::parse(text), "tool_slime", kItemFile);
}

TEST(DefinitionJsonTest, BotReadsEveryStoredUnitFieldAndIsSetUp) {
  const auto so = Unit(R"({
    "kind": "bot", "icon": "icon_slime", "template": "slime",
    "hp": 120, "dmg": 4, "hpUp": 2, "dmgUp": 25, "level": 3, "kills": 7, "equipped": true,
    "lastPosition": [1.5, -2], "reviveDefenseTimer": 0.5,
    "createMobs": [{"id": "bee", "level": 2}, {"id": "man", "level": 0}], "lootStart": 1.5
  })");
  // The reader returns the base type, so the cast proves that "kind" chose the class. It is an
  // ASSERT because the checks after it would dereference a null pointer.
  ASSERT_NE(dynamic_cast<BotSo*>(so.get()), nullptr);
  EXPECT_EQ(so->name, "slime");
  EXPECT_EQ(so->iconName, "icon_slime");
  EXPECT_EQ(so->templateName, "slime");
  EXPECT_EQ(so->hp, 120);
  EXPECT_EQ(so->dmg, 4);
  EXPECT_EQ(so->hpUp, 2);
  EXPECT_EQ(so->dmgUp, 25);
  EXPECT_EQ(so->level, 3);
  EXPECT_EQ(so->kills, 7);
  EXPECT_TRUE(so->equipped);
  // Two coordinates are enough: z becomes 0 when the list has no third number.
  EXPECT_EQ(so->lastPosition, (engine::Vec3{1.5f, -2, 0}));
  EXPECT_FLOAT_EQ(so->reviveDefenseTimer, 0.5f);
  EXPECT_EQ(so->createMobs, (std::vector<MobSave>{{"bee", 2}, {"man", 0}}));
  EXPECT_FLOAT_EQ(so->lootStart, 1.5f);
  // 120 + 2 * 3 = 126. A set-up run before the fields were read would have used the default hp of
  // 100 instead.
  EXPECT_FLOAT_EQ(so->status.GetResult(StatId::hp, 3), 126);  // set up on the read numbers
}

TEST(DefinitionJsonTest, AbsentFieldsKeepTheDefaults) {
  const auto unit = Unit(R"({"kind": "bot"})");
  // These numbers are the class defaults, and content that leaves a key out relies on them.
  // Changing a default changes such definitions without any edit to their JSON.
  EXPECT_EQ(unit->hp, 100);
  EXPECT_EQ(unit->dmgUp, 1);
  EXPECT_EQ(unit->level, 0);
  EXPECT_FLOAT_EQ(unit->lootStart, 1);
  const auto item = Item(R"({"kind": "sword"})");
  EXPECT_EQ(item->buyWalletId, "green");
  EXPECT_EQ(item->level, 1);
  // A cast to a reference throws std::bad_cast on the wrong class, so the test fails here without
  // a separate null check.
  EXPECT_EQ(dynamic_cast<WeaponSo&>(*item).dmg, 1);
}

TEST(DefinitionJsonTest, PlayerGetsTheRunsPurseAndItsReviveCount) {
  auto purse = std::make_shared<Wallet>(0);
  // The value 10.0 is parsed as a floating-point number, yet an integer field accepts it because
  // nothing is lost; 1.5 is refused in the mistakes table below.
  const auto so = Unit(R"({"kind": "player", "reviveCount": 1, "hp": 10.0})", purse);
  const auto* player = dynamic_cast<PlayerSo*>(so.get());
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->reviveCount, 1);
  EXPECT_EQ(so->hp, 10);  // a whole number written with a point
  // Compares the pointers, not the amounts: the hero must spend from the very purse passed in, not
  // from a copy of it.
  EXPECT_EQ(so->wallet, purse);
}

TEST(DefinitionJsonTest, ItemKindsReadTheirFields) {
  const auto sword = Item(R"({"kind": "sword", "icon": "icon_tool_slime", "buyWalletId": "gold",
    "buyPrice": 100, "upPrice": 20, "level": 2, "fastSlot": -1, "equipped": true,
    "type": "weapon", "sold": true, "dmg": 50, "dmgUp": 5})");
  const auto* s = dynamic_cast<SwordSo*>(sword.get());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->name, "tool_slime");
  EXPECT_EQ(s->iconName, "icon_tool_slime");
  EXPECT_EQ(s->buyWalletId, "gold");
  EXPECT_EQ(s->buyPrice, 100);
  EXPECT_EQ(s->upPrice, 20);
  EXPECT_EQ(s->level, 2);
  // A negative slot is a legal stored value and must come through unchanged.
  EXPECT_EQ(s->fastSlot, -1);
  EXPECT_TRUE(s->equipped);
  EXPECT_EQ(s->type, "weapon");
  EXPECT_TRUE(s->sold);
  EXPECT_EQ(s->dmg, 50);
  EXPECT_EQ(s->dmgUp, 5);
  EXPECT_TRUE(s->status.map.empty());  // lines come with the entity

  const auto bow = Item(R"({"kind": "bow", "dmg": 7})");
  ASSERT_NE(dynamic_cast<BowSo*>(bow.get()), nullptr);
  // Sword and bow both read dmg, so the class is checked separately from the number.
  EXPECT_EQ(dynamic_cast<BowSo&>(*bow).dmg, 7);
  const auto armour = Item(R"({"kind": "armor", "hp": 500, "hpUp": 50})");
  const auto* a = dynamic_cast<ArmorSo*>(armour.get());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->hp, 500);
  EXPECT_EQ(a->hpUp, 50);
}

TEST(DefinitionJsonTest, KindTableNamesTheFiveKinds) {
  std::vector<std::string> units, items;
  // The order matters as well as the content, because the error messages list the allowed kinds in
  // this same order.
  for (const DefinitionKind& k : DefinitionKinds())
    (k.unit ? units : items).emplace_back(k.kind);
  EXPECT_EQ(units, (std::vector<std::string>{"player", "bot"}));
  EXPECT_EQ(items, (std::vector<std::string>{"sword", "bow", "armor"}));
  // An unknown kind gives null here; turning that into a ContentError is left to the readers.
  EXPECT_EQ(FindDefinitionKind("dragon"), nullptr);
  EXPECT_NE(dynamic_cast<ArmorSo*>(FindDefinitionKind("armor")->make().get()), nullptr);
}

// Every content mistake names the file and the key.
TEST(DefinitionJsonTest, ContentMistakesNameTheFileAndTheKey) {
  // One row is a document with one mistake. The flag picks the unit or item reader, and the
  // message is a fragment, so a row can check just the part that matters to it.
  struct Case {
    bool unit;
    const char* doc;
    const char* message;
  };
  // The rows cover the document's shape, then the kind, value types and ranges, nested lists and
  // unknown keys. 3000000000 is above the int maximum of 2147483647, and 1e300 is a valid double
  // but far above the largest float, about 3.4e38. Keys are case-sensitive, so "hpup" is unknown
  // although "hpUp" exists, and a key of another kind is unknown too, such as reviveCount on a
  // bot. List errors carry the zero-based index, as in createMobs[1].level for the second entry.
  const Case cases[] = {
      {true, R"([1, 2])", "[defs/units/slime.json] a unit definition must be a JSON object"},
      {false, R"("sword")", "[defs/items/tool_slime.json] an item definition must be"},
      {true, R"({"hp": 3})", "[defs/units/slime.json] kind: missing; expected one of player, bot"},
      {true, R"({"kind": 3})", "kind: expected a text, got 3"},
      {true, R"({"kind": "dragon"})", "kind: \"dragon\" is not a unit kind"},
      {true, R"({"kind": "sword"})", "kind: \"sword\" is not a unit kind"},
      {false, R"({"kind": "bot"})",
       "kind: \"bot\" is not an item kind; expected one of sword, bow, armor"},
      {true, R"({"kind": "bot", "hp": "ten"})", "hp: expected a whole number, got \"ten\""},
      {true, R"({"kind": "bot", "dmgUp": 1.5})", "dmgUp: expected a whole number, got 1.5"},
      {true, R"({"kind": "bot", "level": 3000000000})", "level: 3000000000 does not fit"},
      {true, R"({"kind": "bot", "kills": -3000000000})", "kills: -3000000000 does not fit"},
      {true, R"({"kind": "bot", "equipped": 1})", "equipped: expected true or false, got 1"},
      {true, R"({"kind": "bot", "lootStart": "x"})", "lootStart: expected a number"},
      {true, R"({"kind": "bot", "lootStart": 1e300})", "lootStart: 1e+300 is too large"},
      {true, R"({"kind": "bot", "template": 5})", "template: expected a text"},
      {true, R"({"kind": "bot", "lastPosition": [1]})", "lastPosition: expected [x, y] or"},
      {true, R"({"kind": "bot", "lastPosition": [1, "a"]})", "lastPosition: expected [x, y]"},
      {true, R"({"kind": "bot", "lastPosition": [1, 2, 1e40]})", "lastPosition: expected [x, y]"},
      {true, R"({"kind": "bot", "createMobs": {}})", "createMobs: expected a list of"},
      {true, R"({"kind": "bot", "createMobs": [3]})", "createMobs[0]: expected {"},
      {true,
       R"({"kind": "bot", "createMobs": [{"id": "a", "level": 1}, {"id": "b", "level": "x"}]})",
       "createMobs[1].level: expected a whole number"},
      {true, R"({"kind": "bot", "createMobs": [{"level": 1}]})", "createMobs[0].id: missing"},
      {true, R"({"kind": "bot", "createMobs": [{"id": "a", "lvl": 1}]})",
       "createMobs[0].lvl: unknown field"},
      {true, R"({"kind": "bot", "hpup": 3})", "[defs/units/slime.json] hpup: unknown field"},
      {true, R"({"kind": "bot", "reviveCount": 1})", "reviveCount: unknown field"},
      {false, R"({"kind": "sword", "template": "x"})",
       "[defs/items/tool_slime.json] template: unknown field"},
      {false, R"({"kind": "armor", "dmg": 3})", "dmg: unknown field"},
      {false, R"({"kind": "sword", "hp": 3})", "hp: unknown field"},
      {false, R"({"kind": "sword", "buyPrice": "100"})", "buyPrice: expected a whole number"},
      {false, R"({"kind": "bow", "sold": "yes"})", "sold: expected true or false"},
      {false, R"({"kind": "armor", "icon": null})", "icon: expected a text, got null"},
  };
  for (const Case& c : cases) {
    try {
      if (c.unit) {
        static_cast<void>(Unit(c.doc));
      } else {
        static_cast<void>(Item(c.doc));
      }
      // Reached only if the reader did not throw. The failure is recorded without leaving the
      // loop, so the remaining rows still run.
      ADD_FAILURE() << "accepted " << c.doc;
    } catch (const engine::ContentError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.message), std::string::npos) << what << "\n  for " << c.doc;
      // rfind with position 0 can match only at the very start, so this holds the file name to the
      // front of the message, while the find above accepts its fragment anywhere.
      EXPECT_EQ(
          what.rfind(c.unit ? "[defs/units/slime.json] " : "[defs/items/tool_slime.json] ", 0), 0u)
          << what;
    }
  }
}

}  // namespace
}  // namespace game
