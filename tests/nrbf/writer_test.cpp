// Writer behaviour the golden files do not pin down: shared empty strings, list capacities and
// null-run boundaries, long library names, multi-byte ids, null references.
#include <gtest/gtest.h>

#include <algorithm>

#include "nrbf/game_save.h"
#include "nrbf/json.h"
#include "nrbf/message.h"

namespace {

using nrbf::GameSave;
using nrbf::Value;

GameSave WithMobs(std::int32_t n) {
  GameSave save;
  for (std::int32_t i = 0; i < n; ++i) {
    save.playerSave->mobs->push_back(nrbf::MobSave{std::string("m").append(std::to_string(i)), i});
  }
  return save;
}

bool Contains(const std::vector<std::uint8_t>& hay, const std::vector<std::uint8_t>& needle) {
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

// All empty ids are one string object, met again and again; the number of a repeated object is
// used up unless it repeats the very previous lookup.
TEST(WriterIds, EmptyIdsShareOneStringObject) {
  GameSave save;
  auto& ps = *save.playerSave;
  ps.items->push_back(nrbf::ItemSave{"", 1});
  ps.items->push_back(nrbf::ItemSave{"x", 1});
  ps.items->push_back(nrbf::ItemSave{"", 1});
  ps.germons->push_back(nrbf::GermonSave{"", 1});
  ps.mobs->push_back(nrbf::MobSave{"m", 1});

  const auto bytes = nrbf::WriteGameSave(save);
  const nrbf::Message m = nrbf::ReadMessage(bytes);
  auto text = [&](std::int32_t id) {
    const nrbf::Object* o = m.Find(id);
    return o && o->kind == nrbf::Object::Kind::kString ? o->text
                                                       : "<no string " + std::to_string(id) + ">";
  };
  auto idMember = [&](std::int32_t element) { return m.Find(element)->members.at(0); };
  // Items 10..12, germon 13, mob 14; then the strings.
  EXPECT_EQ(text(15), "");
  EXPECT_EQ(text(16), "x");
  EXPECT_EQ(m.Find(17), nullptr);  // used up by the third item's reference
  EXPECT_EQ(text(18), "m");
  for (std::int32_t element : {12, 13}) {
    EXPECT_EQ(idMember(element).kind, Value::Kind::kReference) << element;
    EXPECT_EQ(idMember(element).idRef, 15) << element;
  }
  EXPECT_EQ(nrbf::ReadGameSave(bytes), save);
}

TEST(WriterLists, CapacityGrowsLikeAppendsDo) {
  const std::pair<std::int32_t, std::int32_t> cases[] = {
      {0, 0},
      {1, 4},
      {4, 4},
      {5, 8},
      {9, 16},
      {24, 32},
      {256, 256},
      {257, 512},
      {300, 512},
      {600, 1024},
      {768, 1024},
      {1 << 30, 1 << 30},
      {(1 << 30) + 1, 0x7FEFFFFF},
  };
  for (const auto& [adds, length] : cases)
    EXPECT_EQ(nrbf::ListCapacity(adds), length) << adds;
}

// The unused tail of the mob array, as the bytes just before the first mob record.
TEST(WriterLists, TailNullsUseTheShortestRecord) {
  struct Case {
    std::int32_t mobs;
    std::vector<std::uint8_t> tail;  // empty: the array is full, its last slot a reference
  };
  const Case cases[] = {
      {1, {0x0D, 0x03}},
      {3, {0x0A}},
      {4, {}},
      {256, {}},
      {257, {0x0D, 0xFF}},
      {600, {0x0E, 0xA8, 0x01, 0x00, 0x00}},
      {768, {0x0E, 0x00, 0x01, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    const auto bytes = nrbf::WriteGameSave(WithMobs(c.mobs));
    const nrbf::Message m = nrbf::ReadMessage(bytes);
    const nrbf::Object& list = *m.Find(6);
    EXPECT_EQ(list.members.at(1).bits, static_cast<std::uint64_t>(c.mobs)) << "_size";
    EXPECT_EQ(list.members.at(2).bits, static_cast<std::uint64_t>(c.mobs)) << "_version";
    EXPECT_EQ(m.Find(9)->length, nrbf::ListCapacity(c.mobs));

    const auto firstMob = static_cast<std::ptrdiff_t>(m.Find(10)->offset);  // mobs start at 10
    if (c.tail.empty()) {
      const auto lastSlotAt = static_cast<std::size_t>(firstMob - 5);
      EXPECT_EQ(bytes[lastSlotAt], 0x09) << c.mobs << " mobs";
      EXPECT_EQ(bytes[lastSlotAt + 1], static_cast<std::uint8_t>(9 + c.mobs)) << c.mobs << " mobs";
    } else {
      const auto tailAt = firstMob - static_cast<std::ptrdiff_t>(c.tail.size());
      EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + tailAt, bytes.begin() + firstMob), c.tail)
          << c.mobs << " mobs";
    }
    EXPECT_EQ(nrbf::ReadGameSave(bytes), WithMobs(c.mobs));
  }
}

// A library name long enough pushes the list type names past 127 bytes: two-byte length prefix.
TEST(WriterStrings, LengthPrefixesCountUtf8Bytes) {
  struct Case {
    std::string id;
    std::string_view library;
    std::vector<std::uint8_t> needle;
  };
  constexpr std::string_view kLong =
      "Some.Other.Library.Name.That.Is.Long, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  ASSERT_EQ(nrbf::ListTypeName("Client.ItemSave", kLong).size(), 145u);
  const Case cases[] = {
      {"slime_\xC3\xBC", nrbf::kDefaultLibrary, {0x08, 's', 'l', 'i', 'm', 'e', '_', 0xC3, 0xBC}},
      {"\xE6\x80\xAA\xE7\x89\xA9", nrbf::kDefaultLibrary, {0x06, 0xE6, 0x80, 0xAA}},
      {"\xF0\x9F\xA6\x94", nrbf::kDefaultLibrary, {0x04, 0xF0, 0x9F, 0xA6, 0x94}},
      {"a", kLong, {0x91, 0x01, 'S', 'y', 's', 't', 'e', 'm'}},
  };
  for (const Case& c : cases) {
    GameSave save;
    save.playerSave->items->push_back(nrbf::ItemSave{c.id, 3, true, false});
    const auto bytes = nrbf::WriteGameSave(save, c.library);
    EXPECT_TRUE(Contains(bytes, c.needle)) << c.id;
    EXPECT_EQ(nrbf::ReadGameSave(bytes), save) << c.id;
  }
}

TEST(WriterNulls, NullReferencesRoundTrip) {
  GameSave noHero;
  noHero.wave = 4;
  noHero.playerSave.reset();

  GameSave nullLists;
  nullLists.playerSave->items.reset();
  nullLists.playerSave->mobs.reset();
  nullLists.playerSave->germons->push_back(std::nullopt);
  nullLists.playerSave->germons->push_back(nrbf::GermonSave{std::nullopt, 2, 5, true});

  for (const GameSave& save : {noHero, nullLists}) {
    const auto bytes = nrbf::WriteGameSave(save);
    EXPECT_EQ(nrbf::ReadGameSave(bytes), save) << nrbf::ToJson(save);
  }
  EXPECT_EQ(nrbf::ToJson(noHero), "{\"wave\":4,\"playerSave\":null}\n");
  // Nulls take no object number: the germon list is 4, its array 5, the germon 6.
  const nrbf::Message m = nrbf::ReadMessage(nrbf::WriteGameSave(nullLists));
  ASSERT_NE(m.Find(6), nullptr);
  EXPECT_EQ(m.classes[m.Find(6)->metadata].name, "Client.GermonSave");
}

TEST(WriterValidation, RejectsTextThatIsNotUtf8) {
  GameSave save;
  save.playerSave->mobs->push_back(nrbf::MobSave{"bad\xFF", 1});
  EXPECT_THROW(nrbf::WriteGameSave(save), std::invalid_argument);
  EXPECT_THROW(nrbf::WriteGameSave(GameSave{}, "Lib\xC0\x80"), std::invalid_argument);
}

}  // namespace
