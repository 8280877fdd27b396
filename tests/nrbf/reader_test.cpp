// The reader against messages other writers may produce, built record by record, and against
// broken ones: each broken message must end in a FormatError that says what is wrong.
#include <gtest/gtest.h>

#include "nrbf/format.h"
#include "nrbf/game_save.h"
#include "nrbf/golden_files.h"
#include "nrbf/json.h"
#include "nrbf/record_writer.h"

namespace {

using nrbf::Member;
using nrbf::MemberType;
using nrbf::PrimitiveType;
using nrbf::RecordWriter;

// Another program's library, under an id other than ours, to show neither matters.
constexpr std::string_view kLib =
    "Elsewhere, Version=3.1.0.0, Culture=neutral, PublicKeyToken=null";
// Library ids and object ids are numbered apart: several tests here define an array with object id
// 7 next to this library, and the message still reads.
constexpr std::int32_t kLibId = 7;
constexpr std::string_view kItem = "Client.ItemSave";
constexpr std::string_view kGermon = "Client.GermonSave";
constexpr std::string_view kMob = "Client.MobSave";

// These types are used for declared members, while the values follow as bare Int32 or Boolean
// bytes, so each declaration and the write calls after it must agree or every later record is read
// at the wrong place.
const MemberType kInt = MemberType::Primitive(PrimitiveType::kInt32);
const MemberType kBool = MemberType::Primitive(PrimitiveType::kBoolean);

// The full type name of a list spells out its element class together with the library name, so it
// has to be built from kLib and cannot be a plain constant.
std::string ListName(std::string_view element) {
  return nrbf::ListTypeName(element, kLib);
}

// The order of these members is also the order in which a test must write the values: wave as an
// Int32 first, then a reference, a null or an inline object for playerSave.
std::vector<Member> GameSaveMembers() {
  return {{"wave", kInt}, {"playerSave", MemberType::Class("Client.PlayerSave", kLibId)}};
}
// Gold sits between the second and the third list, so the values go reference, reference, Int32,
// reference.
std::vector<Member> PlayerSaveMembers() {
  return {{"items", MemberType::SystemClass(ListName(kItem))},
          {"germons", MemberType::SystemClass(ListName(kGermon))},
          {"gold", kInt},
          {"mobs", MemberType::SystemClass(ListName(kMob))}};
}
// A list is three values: its backing array, how many slots of that array count as entries, and a
// change counter. The array may be longer than _size, and the slots past _size are not part of the
// decoded list.
std::vector<Member> ListMembers(std::string_view element) {
  return {{"_items", MemberType::Class(std::string(element) + "[]", kLibId)},
          {"_size", kInt},
          {"_version", kInt}};
}
// Level takes four bytes and the two flags one byte each, in this order after the id, which may be
// an inline string, a reference or a null.
std::vector<Member> ItemMembers() {
  return {{"id", MemberType::String()}, {"level", kInt}, {"equipped", kBool}, {"sold", kBool}};
}
std::vector<Member> MobMembers() {
  return {{"id", MemberType::String()}, {"level", kInt}};
}
MemberType ElementType(std::string_view cls) {
  return MemberType::Class(std::string(cls), kLibId);
}

// GameSave 1 -> PlayerSave 2 -> lists 3, 4, 5 -> arrays 6, 7, 8 with the given lengths, written
// the usual way; the caller writes the slots of each array and the elements after it.
struct Skeleton {
  // These numbers only go into _size and _version. The array lengths are chosen separately by the
  // test, so itemSize = 2 can go with an array of 4 slots whose last two are null.
  std::int32_t itemSize = 0, germonSize = 0, mobSize = 0;
  std::int32_t wave = 1, gold = 0;
};

// Leaves the message open: references to arrays 6, 7 and 8 are pending, so the caller must define
// all three, then their elements under ids from 9 up, and finish with MessageEnd.
void WriteUpperLevels(RecordWriter& w, const Skeleton& s) {
  w.Header(1);
  w.Library(kLibId, kLib);
  w.ClassWithMembersAndTypes(1, "Client.GameSave", GameSaveMembers(), kLibId);
  w.Int32(s.wave);
  w.Reference(2);
  w.ClassWithMembersAndTypes(2, "Client.PlayerSave", PlayerSaveMembers(), kLibId);
  w.Reference(3);
  w.Reference(4);
  w.Int32(s.gold);
  w.Reference(5);
  // The order here fixes the ids: items become list 3, germons 4 and mobs 5, matching the three
  // references just written in PlayerSave.
  const std::pair<std::string_view, std::int32_t> lists[] = {
      {kItem, s.itemSize}, {kGermon, s.germonSize}, {kMob, s.mobSize}};
  std::int32_t id = 3;
  for (const auto& [element, size] : lists) {
    w.SystemClassWithMembersAndTypes(id, ListName(element), ListMembers(element));
    // Each list points three ids ahead, so list 3 uses array 6, list 4 uses array 7 and list 5
    // uses array 8.
    w.Reference(id + 3);
    // The first value is _size and the second _version; equal values are what a list filled only
    // by appends would hold.
    w.Int32(size);
    w.Int32(size);
    ++id;
  }
}

// Goes through the whole reader and then prints, so one string comparison covers every field. A
// FormatError is not caught here and fails the calling test.
std::string Json(const std::vector<std::uint8_t>& bytes) {
  return nrbf::ToJson(nrbf::ReadGameSave(bytes));
}

// ---------------------------------------------------------------------------------------------
// Valid messages the reference serializer does not write but a reader must take

// Objects defined after their first reference and before it, at top level, in reverse order.
TEST(ReaderVariants, ForwardAndBackwardReferences) {
  RecordWriter w;
  // Names object 1 as the root, although that object is written near the end; the reader must find
  // the root by id and not take the first object it meets.
  w.Header(1);
  w.Library(kLibId, kLib);
  w.ClassWithMembersAndTypes(30, kMob, MobMembers(), kLibId);
  w.Reference(40);  // string defined at the very end
  w.Int32(5);
  w.String(41, "bee");  // string defined before the item that uses it
  w.ClassWithMembersAndTypes(31, kItem, ItemMembers(), kLibId);
  w.Reference(41);
  w.Int32(2);
  w.Boolean(true);
  w.Boolean(false);
  // Four slots but a _size of 1 below: the reference fills slot 0 and the run of three nulls fills
  // the rest, so the decoded list has a single item.
  w.Array(20, 4, ElementType(kItem));
  w.Reference(31);
  w.Nulls(3);
  w.Array(21, 0, ElementType(kGermon));
  w.Array(22, 1, ElementType(kMob));
  w.Reference(30);
  std::int32_t list = 10;
  for (std::string_view element : {kItem, kGermon, kMob}) {
    w.SystemClassWithMembersAndTypes(list, ListName(element), ListMembers(element));
    // Lists 10, 11 and 12 point back to arrays 20, 21 and 22, which are already defined at this
    // point.
    w.Reference(list + 10);
    w.Int32(element == kGermon ? 0 : 1);
    w.Int32(77);  // _version counts changes, not entries; any value is fine
    ++list;
  }
  w.ClassWithMembersAndTypes(5, "Client.PlayerSave", PlayerSaveMembers(), kLibId);
  w.Reference(10);
  w.Reference(11);
  w.Int32(99);
  w.Reference(12);
  w.ClassWithMembersAndTypes(1, "Client.GameSave", GameSaveMembers(), kLibId);
  w.Int32(3);
  w.Reference(5);
  // Object 40 comes even after the root, so the id of mob 30 can be resolved only once all records
  // have been read.
  w.String(40, "slime");
  w.MessageEnd();
  EXPECT_EQ(Json(w.bytes()),
            R"({"wave":3,"playerSave":{"items":[{"id":"bee","level":2,"equipped":true,)"
            R"("sold":false}],"germons":[],"gold":99,"mobs":[{"id":"slime","level":5}]}})"
            "\n");
}

// One string object used by two items and a mob, as a serializer of interned strings writes.
TEST(ReaderVariants, SharedStringsThroughMemberReference) {
  RecordWriter w;
  // Fields left out of the initializer keep their defaults, so the germon list gets _size 0 to go
  // with its empty array.
  WriteUpperLevels(w, {.itemSize = 2, .mobSize = 1});
  w.Array(6, 4, ElementType(kItem));
  w.Reference(9);
  w.Reference(10);
  w.Nulls(2);
  w.Array(7, 0, ElementType(kGermon));
  w.Array(8, 4, ElementType(kMob));
  w.Reference(11);
  w.Nulls(3);
  w.ClassWithMembersAndTypes(9, kItem, ItemMembers(), kLibId);
  // The string is defined inline as the id of item 9; the second item and the mob then name it by
  // its object id 12 instead of repeating the text.
  w.String(12, "slime");
  w.Int32(1);
  w.Boolean(false);
  w.Boolean(false);
  // Object 10 borrows the class, member names and types of object 9, so only its values follow, in
  // the order ItemMembers gives.
  w.ClassWithId(10, 9);
  w.Reference(12);
  w.Int32(2);
  w.Boolean(true);
  w.Boolean(false);
  w.ClassWithMembersAndTypes(11, kMob, MobMembers(), kLibId);
  w.Reference(12);
  w.Int32(3);
  w.MessageEnd();
  EXPECT_EQ(Json(w.bytes()),
            R"({"wave":1,"playerSave":{"items":[{"id":"slime","level":1,"equipped":false,)"
            R"("sold":false},{"id":"slime","level":2,"equipped":true,"sold":false}],)"
            R"("germons":[],"gold":0,"mobs":[{"id":"slime","level":3}]}})"
            "\n");
}

// Records without member types: the reader has to know them from the class names, including
// for a ClassWithId whose metadata is such a record.
TEST(ReaderVariants, RecordsWithoutTypeInformation) {
  constexpr std::string_view kGameSaveNames[] = {"wave", "playerSave"};
  constexpr std::string_view kPlayerSaveNames[] = {"items", "germons", "gold", "mobs"};
  constexpr std::string_view kListNames[] = {"_items", "_size", "_version"};
  constexpr std::string_view kGermonNames[] = {"id", "level", "kills", "equipped"};
  RecordWriter w;
  w.Header(1);
  w.Library(kLibId, kLib);
  // This record form carries member names but no types, so the reader can tell that four bytes
  // follow for wave only by knowing the class Client.GameSave.
  w.ClassWithMembers(1, "Client.GameSave", kGameSaveNames, kLibId);
  w.Int32(6);
  w.Reference(2);
  w.ClassWithMembers(2, "Client.PlayerSave", kPlayerSaveNames, kLibId);
  // A null record stands in for a single member value here, and the list must come out as null,
  // which differs from an empty list.
  w.Nulls(1);  // items: null list
  w.Reference(4);
  w.Int32(50);
  w.Nulls(1);  // mobs: null list
  w.SystemClassWithMembers(4, ListName(kGermon), kListNames);
  w.Reference(7);
  w.Int32(2);
  w.Int32(2);
  w.Array(7, 2, ElementType(kGermon));
  w.Reference(20);
  w.Reference(21);
  w.ClassWithMembers(20, kGermon, kGermonNames, kLibId);
  w.String(30, "man");
  w.Int32(4);
  w.Int32(12);
  w.Boolean(true);
  // Its metadata is object 20, which has no types of its own, so the types worked out for that
  // record must carry over to this one.
  w.ClassWithId(21, 20);
  // A null id is kept as null in the JSON and does not turn into an empty string.
  w.Nulls(1);
  w.Int32(1);
  w.Int32(0);
  w.Boolean(false);
  w.MessageEnd();
  EXPECT_EQ(Json(w.bytes()),
            R"({"wave":6,"playerSave":{"items":null,"germons":[{"id":"man","level":4,)"
            R"("kills":12,"equipped":true},{"id":null,"level":1,"kills":0,"equipped":false}],)"
            R"("gold":50,"mobs":null}})"
            "\n");
}

// Every null-run record inside one list, and null entries inside _size (not only the tail).
TEST(ReaderVariants, EveryNullRunRecord) {
  RecordWriter w;
  WriteUpperLevels(w, {.mobSize = 300});
  w.Array(6, 0, ElementType(kItem));
  w.Array(7, 0, ElementType(kGermon));
  // The records below must fill exactly 512 slots: the reference takes slot 0, the single null
  // slot 1, the run of three slots 2 to 4, the second reference slot 5 and the run of 506 slots 6
  // to 511.
  w.Array(8, 512, ElementType(kMob));
  w.Reference(9);
  // The record types are written as raw bytes so that the test itself picks each of the three null
  // forms. The first has no count, the second a one-byte count and the third a four-byte count.
  w.Byte(static_cast<std::uint8_t>(nrbf::RecordType::kObjectNull));
  w.Byte(static_cast<std::uint8_t>(nrbf::RecordType::kObjectNullMultiple256));
  w.Byte(3);
  w.Reference(10);
  w.Byte(static_cast<std::uint8_t>(nrbf::RecordType::kObjectNullMultiple));
  w.Int32(506);
  w.ClassWithMembersAndTypes(9, kMob, MobMembers(), kLibId);
  w.String(11, "a");
  w.Int32(1);
  w.ClassWithId(10, 9);
  w.String(12, "b");
  w.Int32(2);
  w.MessageEnd();
  const nrbf::GameSave save = nrbf::ReadGameSave(w.bytes());
  const auto& mobs = *save.playerSave->mobs;
  // Stops the test on a wrong size, since the next lines index up to entry 5.
  ASSERT_EQ(mobs.size(), 300u);
  EXPECT_EQ(mobs[0], (nrbf::MobSave{"a", 1}));
  EXPECT_EQ(mobs[5], (nrbf::MobSave{"b", 2}));
  // Of the 300 entries only 0 and 5 are mobs, which leaves 298 nulls; the 212 slots past _size are
  // not counted.
  EXPECT_EQ(std::count(mobs.begin(), mobs.end(), std::nullopt), 298);
}

// Objects written inline where a reference would usually be, a second library announced in the
// middle of an array, members in another order, an extra member, and an entry beyond _size.
TEST(ReaderVariants, InlineObjectsReorderedAndExtraMembers) {
  // Values below follow this order and not that of ItemMembers, so the reader has to match members
  // by name. The members note and weight have no place in the result but must still be read to
  // reach what follows them.
  const std::vector<Member> itemMembers = {
      {"sold", kBool},     {"note", MemberType::String()},
      {"level", kInt},     {"id", MemberType::String()},
      {"equipped", kBool}, {"weight", MemberType::Primitive(PrimitiveType::kDouble)}};
  RecordWriter w;
  w.Header(1);
  w.Library(kLibId, kLib);
  w.ClassWithMembersAndTypes(1, "Client.GameSave", GameSaveMembers(), kLibId);
  w.Int32(2);
  w.ClassWithMembersAndTypes(2, "Client.PlayerSave", PlayerSaveMembers(), kLibId);
  // Each object opens in the place of its parent's member, so the nesting unwinds in reverse:
  // after the two array slots come the list's _size and _version, then the remaining members of
  // PlayerSave.
  w.SystemClassWithMembersAndTypes(3, ListName(kItem), ListMembers(kItem));
  w.Array(6, 2, ElementType(kItem));
  // A library record takes up no slot: the array has two, and they are filled by objects 20 and
  // 21.
  w.Library(8, "Mod, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
  // The class is found in library 8 although the array declares its elements under library 7; the
  // item is accepted by its class name.
  w.ClassWithMembersAndTypes(20, kItem, itemMembers, 8);
  w.Boolean(true);
  w.String(30, "ignored note");
  w.Int32(9);
  w.String(31, "bow_bee");
  w.Boolean(false);
  for (int k = 0; k < 8; ++k)
    w.Byte(0);            // weight
  w.ClassWithId(21, 20);  // beyond _size: read, then left out
  // The values of object 21 in the order of itemMembers: sold, a null note, level, a null id,
  // equipped, and eight bytes of weight.
  w.Boolean(false);
  w.Nulls(1);
  w.Int32(1);
  w.Nulls(1);
  w.Boolean(false);
  for (int k = 0; k < 8; ++k)
    w.Byte(0);
  w.Int32(1);  // items._size
  w.Int32(1);
  w.Nulls(1);  // germons
  w.Int32(5);  // gold
  w.Nulls(1);  // mobs
  w.MessageEnd();
  EXPECT_EQ(Json(w.bytes()),
            R"({"wave":2,"playerSave":{"items":[{"id":"bow_bee","level":9,"equipped":false,)"
            R"("sold":true}],"germons":null,"gold":5,"mobs":null}})"
            "\n");
}

// ---------------------------------------------------------------------------------------------
// Broken messages

struct Patch {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  const char* golden;
  // Where the bytes are overwritten, counted from the start of the golden file; when there are no
  // bytes, the length to which the file is cut.
  std::size_t offset;
  // Replaces the same number of bytes in place, so everything after the patch keeps its offset. An
  // empty list means truncation.
  std::vector<std::uint8_t> bytes;
  const char* error;  // expected within the message
};

// Offsets from the listings of nrbfdump.py --fields.
const Patch kPatches[] = {
    {"NotAHeader", "new", 0x00, {0x05}, "first record is ClassWithMembersAndTypes"},
    {"OtherVersion", "new", 0x09, {0x02}, "unsupported format version 2.0"},
    {"RootOfAnotherClass", "new", 0x01, {0x03}, "root is an object of class 'Client.PlayerSave'"},
    {"RootUndefined", "new", 0x01, {0x63}, "root object 99 is not defined"},
    {"RootIsAString", "full", 0x01, {0x2E}, "root is a string"},
    {"UnknownReference", "new", 0x9D, {0x63}, "playerSave refers to object 99, which the message"},
    {"CycleToRoot", "new", 0x9D, {0x01}, "playerSave refers back to object 1"},
    {"CycleListToItself", "new", 0x2F4, {0x04}, "playerSave.items._items refers back to object 4"},
    {"PlayerSaveIsAList", "new", 0x9D, {0x04}, "playerSave is an object of class 'System.Coll"},
    {"PlayerSaveIsAString", "full", 0x9D, {0x2E}, "playerSave is a string, expected Client.Pl"},
    {"ListOfTheWrongKind", "new", 0x23A, {0x04}, "playerSave.germons is an object of class"},
    {"ItemIsAGermon", "full", 0x498, {0x22}, "items[0] is an object of class 'Client.GermonSave'"},
    {"ItemIsAString", "full", 0x498, {0x2E}, "playerSave.items[0] is a string"},
    {"MissingMember", "new", 0x6F, {'x'}, "has no member 'wave'"},
    {"UnknownRecordType", "new", 0x474, {0x13}, "unknown record type 0x13"},
    {"ReferenceAtTopLevel", "new", 0x474, {0x09}, "MemberReference record where an object"},
    {"InvalidMemberTypeTag", "new", 0x7B, {0x09}, "invalid member type tag 9"},
    {"InvalidPrimitiveType", "new", 0x7D, {0x11}, "invalid primitive type 17"},
    {"UndefinedLibrary", "new", 0x94, {0x05}, "names library 5, which no earlier record"},
    {"DuplicateObjectId", "full", 0x5E9, {0x0A}, "object id 10 is defined twice"},
    {"UnknownMetadata", "full", 0x5ED, {0x63}, "refers to metadata 99"},
    {"NullRunOutsideArray", "new", 0x9C, {0x0D}, "a run of nulls outside an array"},
    {"NullRunOverrunsArray", "full", 0x510, {0x09}, "run of 9 nulls at slot 24 overruns"},
    {"SizeBeyondArray", "full", 0x46C, {0x05}, "_size is 5 but _items has only 4 slots"},
    {"NegativeSize", "full", 0x46C, {0xFF, 0xFF, 0xFF, 0xFF}, "_size is negative"},
    {"StringNotUtf8", "full", 0x5D8, {0xFF}, "not valid UTF-8"},
    {"HugeStringLength", "full", 0x5D7, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}, "needs 2147483647 byte"},
    {"LengthPrefixTooLong", "full", 0x5D7, {0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, "exceeds 2^31-1"},
    {"HugeMemberCount", "new", 0x67, {0xFF, 0xFF, 0xFF, 0x7F}, "member count 2147483647"},
    {"NegativeMemberCount", "new", 0x67, {0xFF, 0xFF, 0xFF, 0xFF}, "member count is negative"},
    {"NegativeArrayLength", "new", 0x47E, {0xFF, 0xFF, 0xFF, 0xFF}, "array length is negative"},
    {"ArrayRankZero", "new", 0x47A, {0x00}, "array rank 0"},
    {"Truncated", "full", 2600, {}, "message ends early"},
};

class BrokenMessage : public testing::TestWithParam<Patch> {};

// Damages one golden message in one place and expects the reader to stop with the text belonging
// to that damage. An exception of another type is not caught here, so it fails the test as well.
TEST_P(BrokenMessage, FailsWithAClearError) {
  const Patch& p = GetParam();
  auto bytes = nrbf_test::GoldenBytes(std::string(p.golden) + ".dat");
  if (p.bytes.empty()) {
    // The offset has to be smaller than the file, because resize would otherwise append zero bytes
    // instead of cutting.
    bytes.resize(p.offset);
  } else {
    // The patch must lie wholly inside the file, since std::copy does not grow the vector.
    std::copy(p.bytes.begin(), p.bytes.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(p.offset));
  }
  try {
    nrbf::ReadGameSave(bytes);
    FAIL() << "read a broken message";
  } catch (const nrbf::FormatError& e) {
    // Looks for a fragment, so the rest of the wording may change freely; the full message is
    // printed when the fragment is absent.
    EXPECT_NE(std::string(e.what()).find(p.error), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Reader, BrokenMessage, testing::ValuesIn(kPatches),
                         [](const auto& test) { return std::string(test.param.name); });

// Returns a marker when the message decodes, so a search for the expected text fails and the
// printed output shows that no error came. Exceptions other than FormatError pass through to the
// test.
std::string ErrorOf(const std::vector<std::uint8_t>& bytes) {
  try {
    nrbf::ReadGameSave(bytes);
  } catch (const nrbf::FormatError& e) {
    return e.what();
  }
  return "<no error>";
}

TEST(ReaderHardening, EmptyInput) {
  EXPECT_NE(ErrorOf({}).find("empty input"), std::string::npos);
}

TEST(ReaderHardening, MemberOfTheWrongPrimitiveType) {
  RecordWriter w;
  WriteUpperLevels(w, {.itemSize = 1});
  w.Array(6, 1, ElementType(kItem));
  w.Reference(9);
  w.Array(7, 0, ElementType(kGermon));
  w.Array(8, 0, ElementType(kMob));
  // Level is declared as a Boolean and also written as one, so the records are consistent in
  // themselves; the mismatch shows only when the object is turned into an item, which is why the
  // error can name the path.
  w.ClassWithMembersAndTypes(
      9, kItem,
      std::vector<Member>{
          {"id", MemberType::String()}, {"level", kBool}, {"equipped", kBool}, {"sold", kBool}},
      kLibId);
  w.Nulls(1);
  w.Boolean(true);
  w.Boolean(true);
  w.Boolean(true);
  w.MessageEnd();
  EXPECT_NE(ErrorOf(w.bytes()).find("playerSave.items[0].level is a Boolean value, expected an "
                                    "Int32"),
            std::string::npos)
      << ErrorOf(w.bytes());
}

TEST(ReaderHardening, UnknownClassWithoutTypes) {
  constexpr std::string_view kNames[] = {"wave"};
  RecordWriter w;
  w.Header(1);
  w.Library(kLibId, kLib);
  // The member name is a familiar one, but the class is not. Without types the reader cannot know
  // how many bytes the value takes, so it has to stop here instead of guessing.
  w.ClassWithMembers(1, "Client.Other", kNames, kLibId);
  w.Int32(1);
  w.MessageEnd();
  EXPECT_NE(ErrorOf(w.bytes()).find("'Client.Other' is written without member types"),
            std::string::npos)
      << ErrorOf(w.bytes());
}

TEST(ReaderHardening, LibraryDefinedTwice) {
  RecordWriter w;
  w.Header(1);
  w.Library(kLibId, kLib);
  // The second record reuses id 7 with another name, which would leave it unclear which library a
  // class means.
  w.Library(kLibId, "Again");
  w.MessageEnd();
  EXPECT_NE(ErrorOf(w.bytes()).find("library id 7 is defined twice"), std::string::npos);
}

// Inline records nest through an extra member of an unknown class; a deep chain must not be
// followed until the stack runs out.
TEST(ReaderHardening, DeeplyNestedRecords) {
  RecordWriter w;
  w.Header(1);
  w.Library(kLibId, kLib);
  w.ClassWithMembersAndTypes(
      1, "Client.GameSave",
      std::vector<Member>{{"wave", kInt}, {"playerSave", MemberType::Class("X", kLibId)}}, kLibId);
  w.Int32(1);
  // A single member per object means that the record after each header is the value of next, one
  // level deeper, with nothing to read in between.
  const std::vector<Member> chain = {{"next", MemberType::Class("Chain", kLibId)}};
  w.ClassWithMembersAndTypes(100, "Chain", chain, kLibId);
  // Ids 100 to 99999 make 99,900 objects, each inside the one before. ClassWithId keeps every
  // level down to a few bytes.
  for (std::int32_t id = 101; id < 100000; ++id)
    w.ClassWithId(id, 100);
  w.Nulls(1);
  w.MessageEnd();
  EXPECT_NE(ErrorOf(w.bytes()).find("nested more than"), std::string::npos);
}

// Small messages that would decode to something huge: a list of two billion nulls, and one long
// string shared by many items. Both are valid and both must be refused before allocating.
TEST(ReaderHardening, RefusesBlowUp) {
  {
    RecordWriter w;
    // The _size agrees with the array length, so the check of one against the other passes and the
    // refusal has to come from the amount of data.
    WriteUpperLevels(w, {.itemSize = 0x7FFFFFFF});
    w.Array(6, 0x7FFFFFFF, ElementType(kItem));
    w.Nulls(0x7FFFFFFF);
    w.Array(7, 0, ElementType(kGermon));
    w.Array(8, 0, ElementType(kMob));
    w.MessageEnd();
    EXPECT_NE(ErrorOf(w.bytes()).find("far more data"), std::string::npos) << ErrorOf(w.bytes());
  }
  {
    // Each item costs about 25 bytes in the message but shares a text of 100,000 bytes. With
    // 20,000 items that is roughly 600 KB of input against 2 GB if every item held its own copy.
    constexpr std::int32_t kCount = 20000;
    RecordWriter w;
    WriteUpperLevels(w, {.itemSize = kCount});
    w.Array(6, kCount, ElementType(kItem));
    for (std::int32_t i = 0; i < kCount; ++i)
      w.Reference(100 + i);
    w.Array(7, 0, ElementType(kGermon));
    w.Array(8, 0, ElementType(kMob));
    w.String(99, std::string(100000, 'x'));
    w.ClassWithMembersAndTypes(100, kItem, ItemMembers(), kLibId);
    w.Reference(99);
    w.Int32(1);
    w.Boolean(false);
    w.Boolean(false);
    // Starts at 1 because item 100, written above, is the first element and also the metadata for
    // all the others.
    for (std::int32_t i = 1; i < kCount; ++i) {
      w.ClassWithId(100 + i, 100);
      w.Reference(99);
      w.Int32(1);
      w.Boolean(false);
      w.Boolean(false);
    }
    w.MessageEnd();
    EXPECT_NE(ErrorOf(w.bytes()).find("far more data"), std::string::npos) << ErrorOf(w.bytes());
  }
}

}  // namespace
