/*
 * Converts a GameSave to and from the bytes of the binary object-graph format. Writing checks list
 * lengths and ids first, then walks a queue that starts at the root; each record may give ids to
 * further objects and queue them. Reading lets ReadMessage turn the bytes into objects, then
 * follows references down from the root, checking classes, value types and sizes, and fails with a
 * FormatError. Class and member names are spelled out in the writer's member lists, in
 * SaveMemberTypes and in the reader's lookups, so a change to one must be made in all three.
 */
#include "nrbf/game_save.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <type_traits>

#include "nrbf/format.h"
#include "nrbf/message.h"
#include "nrbf/record_writer.h"
#include "nrbf/utf8.h"

namespace nrbf {

namespace {

constexpr std::string_view kGameSaveClass = "Client.GameSave";
constexpr std::string_view kPlayerSaveClass = "Client.PlayerSave";
constexpr std::string_view kItemClass = "Client.ItemSave";
constexpr std::string_view kGermonClass = "Client.GermonSave";
constexpr std::string_view kMobClass = "Client.MobSave";
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";

// Largest array length in the reference layout; a list that would grow past it stops there.
constexpr std::int64_t kMaxArrayLength = 0x7FEFFFFF;

// Per element class: its name, and what the writer and reader need to know about it.
template <class T>
struct Element;

template <>
struct Element<ItemSave> {
  static constexpr std::string_view kClass = kItemClass;
  // Used for error texts alone; the member names that go into the stream are spelled out in
  // PlayerSaveMembers, and those looked up again in ReadPlayerSave.
  static constexpr const char* kMember = "items";
};
template <>
struct Element<GermonSave> {
  static constexpr std::string_view kClass = kGermonClass;
  static constexpr const char* kMember = "germons";
};
template <>
struct Element<MobSave> {
  static constexpr std::string_view kClass = kMobClass;
  static constexpr const char* kMember = "mobs";
};

// True for "System.Collections.Generic.List`1[[<element>, <any library>]]": the library name
// is whatever the writing program was called, and the binder maps every one onto our classes.
bool IsListOf(std::string_view name, std::string_view element) {
  if (!name.starts_with(kListPrefix)) return false;
  name.remove_prefix(kListPrefix.size());
  if (!name.starts_with(element)) return false;
  name.remove_prefix(element.size());
  // A comma or bracket has to follow the element name, so a longer class name that merely begins
  // with it, such as "Client.ItemSaveOld", does not match.
  return (name.starts_with(",") || name.starts_with("]")) && name.ends_with("]]");
}

// ----------------------------------------------------------------------------------------------
// Writer

std::vector<Member> GameSaveMembers(std::int32_t library) {
  // Values carry no names of their own, so WriteGameSaveRecord has to write them in exactly this
  // order. The same holds for every other member list here and the code that writes its values.
  return {{"wave", MemberType::Primitive(PrimitiveType::kInt32)},
          {"playerSave", MemberType::Class(std::string(kPlayerSaveClass), library)}};
}

std::vector<Member> PlayerSaveMembers(std::string_view libraryName) {
  return {{"items", MemberType::SystemClass(ListTypeName(kItemClass, libraryName))},
          {"germons", MemberType::SystemClass(ListTypeName(kGermonClass, libraryName))},
          {"gold", MemberType::Primitive(PrimitiveType::kInt32)},
          {"mobs", MemberType::SystemClass(ListTypeName(kMobClass, libraryName))}};
}

std::vector<Member> ListMembers(std::string_view element, std::int32_t library) {
  return {{"_items", MemberType::Class(std::string(element) + "[]", library)},
          {"_size", MemberType::Primitive(PrimitiveType::kInt32)},
          {"_version", MemberType::Primitive(PrimitiveType::kInt32)}};
}

// The pointer is never read; its type alone picks the overload, which lets WriteElement ask for
// the members of any T. The id stands first because WriteElement writes it before it calls
// WriteValues.
std::vector<Member> ElementMembers(const ItemSave*) {
  return {{"id", MemberType::String()},
          {"level", MemberType::Primitive(PrimitiveType::kInt32)},
          {"equipped", MemberType::Primitive(PrimitiveType::kBoolean)},
          {"sold", MemberType::Primitive(PrimitiveType::kBoolean)}};
}
std::vector<Member> ElementMembers(const GermonSave*) {
  return {{"id", MemberType::String()},
          {"level", MemberType::Primitive(PrimitiveType::kInt32)},
          {"kills", MemberType::Primitive(PrimitiveType::kInt32)},
          {"equipped", MemberType::Primitive(PrimitiveType::kBoolean)}};
}
std::vector<Member> ElementMembers(const MobSave*) {
  return {{"id", MemberType::String()}, {"level", MemberType::Primitive(PrimitiveType::kInt32)}};
}

// Writes what follows the id, in the order of ElementMembers. A swapped pair of equal type, such
// as equipped and sold, would still decode, with the two values exchanged.
void WriteValues(RecordWriter& w, const ItemSave& e) {
  w.Int32(e.level);
  w.Boolean(e.equipped);
  w.Boolean(e.sold);
}
void WriteValues(RecordWriter& w, const GermonSave& e) {
  w.Int32(e.level);
  w.Int32(e.kills);
  w.Boolean(e.equipped);
}
void WriteValues(RecordWriter& w, const MobSave& e) {
  w.Int32(e.level);
}

// Runs before the first byte is produced, so a bad id is reported with its list and index. Null
// lists, null entries and null ids pass, because each can be written as a null.
template <class T>
void CheckIds(const SaveList<T>& list) {
  if (!list) return;
  // WriteList and WriteArray cast the size to a 32-bit integer; this bound is what keeps those
  // casts exact.
  if (static_cast<std::int64_t>(list->size()) > kMaxArrayLength) {
    throw std::length_error(std::string("nrbf: playerSave.") + Element<T>::kMember +
                            " has more entries than a list can hold");
  }
  for (std::size_t i = 0; i < list->size(); ++i) {
    const auto& e = (*list)[i];
    if (e && e->id && !IsValidUtf8(*e->id)) {
      throw std::invalid_argument(std::string("nrbf: playerSave.") + Element<T>::kMember + "[" +
                                  std::to_string(i) + "].id is not valid UTF-8");
    }
  }
}

// Lays the graph out the way the reference serializer does: objects numbered by one counter
// that also numbers the library, written breadth-first in the order they were first referenced.
class SaveWriter {
 public:
  // The save is held by reference and the library name as a view, so both must outlive the writer.
  // The queue also holds pointers into the save, which must not change until Write returns.
  SaveWriter(const GameSave& save, std::string_view library) : save_(save), library_(library) {}

  // Good for one call per writer: the id counter, the queue and the metadata ids are not set back
  // at the start.
  std::vector<std::uint8_t> Write() {
    std::size_t estimate = 1400 + 2 * library_.size();
    if (save_.playerSave) {
      estimate += Estimate(save_.playerSave->items) + Estimate(save_.playerSave->germons) +
                  Estimate(save_.playerSave->mobs);
    }
    w_ = RecordWriter(estimate);

    const std::int32_t root = NewObject();
    w_.Header(root);
    queue_.push_back({Kind::kGameSave, &save_, root});
    for (std::size_t head = 0; head < queue_.size(); ++head) {
      // Taken as a copy, and the loop goes by index, because writing a record can push to queue_
      // and move its storage. A reference or iterator into the queue would then dangle.
      const Pending p = queue_[head];
      switch (p.kind) {
        case Kind::kGameSave:
          WriteGameSaveRecord(p.id);
          break;
        case Kind::kPlayerSave:
          WritePlayerSaveRecord(p.id);
          break;
        case Kind::kItemList:
          WriteList<ItemSave>(p);
          break;
        case Kind::kGermonList:
          WriteList<GermonSave>(p);
          break;
        case Kind::kMobList:
          WriteList<MobSave>(p);
          break;
        case Kind::kItemArray:
          WriteArray<ItemSave>(p);
          break;
        case Kind::kGermonArray:
          WriteArray<GermonSave>(p);
          break;
        case Kind::kMobArray:
          WriteArray<MobSave>(p);
          break;
        case Kind::kItem:
          WriteElement(p.id, *static_cast<const ItemSave*>(p.object), itemMetadata_);
          break;
        case Kind::kGermon:
          WriteElement(p.id, *static_cast<const GermonSave*>(p.object), germonMetadata_);
          break;
        case Kind::kMob:
          WriteElement(p.id, *static_cast<const MobSave*>(p.object), mobMetadata_);
          break;
      }
    }
    w_.MessageEnd();
    return w_.Take();
  }

 private:
  enum class Kind : std::uint8_t {
    kGameSave,
    kPlayerSave,
    kItemList,
    kGermonList,
    kMobList,
    kItemArray,
    kGermonArray,
    kMobArray,
    kItem,
    kGermon,
    kMob,
  };
  struct Pending {
    Kind kind;
    // What it points at depends on kind: the SaveList<T> itself for both a list and its array, the
    // bare element for an item, germon or mob. The two upper records ignore it and use save_.
    const void* object;
    std::int32_t id;
  };

  // The queue kinds of a list of T, its array and its elements.
  template <class T>
  static constexpr std::array<Kind, 3> KindsOf() {
    if constexpr (std::is_same_v<T, ItemSave>) {
      return {Kind::kItemList, Kind::kItemArray, Kind::kItem};
    } else if constexpr (std::is_same_v<T, GermonSave>) {
      return {Kind::kGermonList, Kind::kGermonArray, Kind::kGermon};
    } else {
      return {Kind::kMobList, Kind::kMobArray, Kind::kMob};
    }
  }

  template <class T>
  static std::size_t Estimate(const SaveList<T>& list) {
    if (!list) return 0;
    std::size_t n = 0;
    for (const auto& e : *list)
      n += 40 + (e && e->id ? e->id->size() : 0);
    return n;
  }

  // Every object the serializer looks up takes the next number, new or not; only repeating the
  // immediately preceding lookup takes none. Objects other than strings occur once in our graph.
  std::int32_t NewObject() {
    // Forgetting the last string makes the next lookup count as a new one, even if it is the same
    // empty id; only two string lookups with nothing numbered in between are a repeat.
    previous_ = nullptr;
    return next_++;
  }

  // In the reference layout all empty ids are one string object, the only one that can be met
  // again; every other id is a string object of its own.
  struct StringId {
    std::int32_t id;
    bool isNew;
  };
  // With the next number at 20, the ids "", "", "a", "" go as follows. The first is new and gets
  // 20; the second repeats the preceding lookup, returns 20 and takes no number; "a" gets 21; the
  // last returns 20 again but uses up 22, so the next new string is 23.
  StringId LookUpString(const std::string& s) {
    // Non-empty ids are told apart by address, not by text, so two entries with equal ids get a
    // string record each. As each entry is written once, the repeat test below can match for empty
    // ids only.
    const void* identity = s.empty() ? static_cast<const void*>(&kEmptyIdentity) : &s;
    if (identity == previous_) return {previousId_, false};
    previous_ = identity;
    if (!s.empty()) return {previousId_ = next_++, true};
    ++next_;
    if (emptyId_ != 0) return {previousId_ = emptyId_, false};
    emptyId_ = previousId_ = next_ - 1;
    return {emptyId_, true};
  }

  // Numbers and writes the library record on first use. That must not happen in the middle of
  // another record, so callers ask for the id before they start their own.
  std::int32_t Library() {
    if (libraryId_ == 0) {
      libraryId_ = NewObject();
      w_.Library(libraryId_, library_);
    }
    return libraryId_;
  }

  // Fixes the id now, writes the reference, and leaves the object's own record to the queue. For a
  // save with all three lists the root is 1, the library 2, playerSave 3, the lists 4 to 6 and
  // their arrays 7 to 9, so the first entry is 10.
  void Reference(Kind kind, const void* object) {
    const std::int32_t id = NewObject();
    w_.Reference(id);
    queue_.push_back({kind, object, id});
  }

  template <class T>
  void ListMember(const SaveList<T>& list) {
    // A null list and an empty one stay different: the first is a single null here, the second a
    // full list record with size 0 and an array of length 0.
    if (list) {
      Reference(KindsOf<T>()[0], &list);
    } else {
      w_.Nulls(1);
    }
  }

  void WriteGameSaveRecord(std::int32_t id) {
    const std::int32_t lib = Library();
    const auto members = GameSaveMembers(lib);
    w_.ClassWithMembersAndTypes(id, kGameSaveClass, members, lib);
    w_.Int32(save_.wave);
    if (save_.playerSave) {
      Reference(Kind::kPlayerSave, &*save_.playerSave);
    } else {
      w_.Nulls(1);
    }
  }

  void WritePlayerSaveRecord(std::int32_t id) {
    const PlayerSave& ps = *save_.playerSave;
    const std::int32_t lib = Library();
    const auto members = PlayerSaveMembers(library_);
    w_.ClassWithMembersAndTypes(id, kPlayerSaveClass, members, lib);
    ListMember(ps.items);
    ListMember(ps.germons);
    // Stands between the references because PlayerSaveMembers declares gold third, after germons
    // and before mobs.
    w_.Int32(ps.gold);
    ListMember(ps.mobs);
  }

  // Lists live in the system library: no library id of their own, though their type name
  // carries ours. Each is the only one of its class, so each is written in full.
  template <class T>
  void WriteList(const Pending& p) {
    const auto& list = *static_cast<const SaveList<T>*>(p.object);
    const std::int32_t lib = Library();
    const auto members = ListMembers(Element<T>::kClass, lib);
    w_.SystemClassWithMembersAndTypes(p.id, ListTypeName(Element<T>::kClass, library_), members);
    Reference(KindsOf<T>()[1], &list);
    const auto n = static_cast<std::int32_t>(list->size());
    w_.Int32(n);  // _size
    w_.Int32(n);  // _version: one change per append
  }

  template <class T>
  void WriteArray(const Pending& p) {
    const auto& list = *static_cast<const SaveList<T>*>(p.object);
    const auto n = static_cast<std::int32_t>(list->size());
    const std::int32_t capacity = ListCapacity(n);
    w_.Array(p.id, capacity, MemberType::Class(std::string(Element<T>::kClass), Library()));
    std::int32_t nulls = 0;  // null entries and the unused tail merge into one run
    for (const auto& e : *list) {
      if (!e) {
        ++nulls;
        continue;
      }
      // Called for each non-null entry, mostly with 0 when entries are adjacent, so this relies on
      // Nulls adding no record for a count of 0.
      w_.Nulls(nulls);
      nulls = 0;
      Reference(KindsOf<T>()[2], &*e);
    }
    // The run still open at the end is joined with the spare capacity. For the five entries a,
    // null, b, c, null the capacity is 8: one null goes out before b, and 1 + 8 - 5 = 4 follow c.
    w_.Nulls(nulls + capacity - n);
  }

  // The first record of a class carries names and types; later ones point back at it.
  template <class T>
  void WriteElement(std::int32_t id, const T& e, std::int32_t& metadata) {
    // Zero means that no record of this class has been written yet. The caller passes the field
    // that belongs to T, so each of the three element classes gets one full record, and its id is
    // what later entries name.
    if (metadata == 0) {
      metadata = id;
      const std::int32_t lib = Library();
      const auto members = ElementMembers(static_cast<const T*>(nullptr));
      w_.ClassWithMembersAndTypes(id, Element<T>::kClass, members, lib);
    } else {
      w_.ClassWithId(id, metadata);
    }
    // A missing id and an empty one are kept apart: the first becomes a null, the second the
    // shared empty string or a reference to it.
    if (!e.id) {
      w_.Nulls(1);
    } else {
      const StringId s = LookUpString(*e.id);
      if (s.isNew) {
        w_.String(s.id, *e.id);
      } else {
        w_.Reference(s.id);
      }
    }
    WriteValues(w_, e);
  }

  // Only its address counts. It stands for all empty ids in LookUpString and cannot equal the
  // address of a string in the save.
  static constexpr char kEmptyIdentity = 0;

  const GameSave& save_;
  std::string_view library_;
  RecordWriter w_;
  std::vector<Pending> queue_;
  // Ids begin at 1, which leaves 0 free to mean "not given yet" in the id fields below.
  std::int32_t next_ = 1;
  const void* previous_ = nullptr;
  std::int32_t previousId_ = 0;
  std::int32_t emptyId_ = 0;
  std::int32_t libraryId_ = 0;
  std::int32_t itemMetadata_ = 0;
  std::int32_t germonMetadata_ = 0;
  std::int32_t mobMetadata_ = 0;
};

// ----------------------------------------------------------------------------------------------
// Reader

// Member types for records written without them; only the five classes and their lists.
std::optional<std::vector<MemberType>> SaveMemberTypes(std::string_view cls,
                                                       std::span<const std::string> names) {
  struct Known {
    std::string_view name;
    BinaryType type;
    PrimitiveType primitive;
  };
  constexpr auto P = BinaryType::kPrimitive;
  constexpr auto I = PrimitiveType::kInt32;
  constexpr auto B = PrimitiveType::kBoolean;
  // The Int32 given for members that are not primitive is a filler, the same one MemberType has by
  // default; it says nothing about the member.
  static constexpr std::array<Known, 2> kGameSave = {
      {{"wave", P, I}, {"playerSave", BinaryType::kClass, I}}};
  static constexpr std::array<Known, 4> kPlayerSave = {{{"items", BinaryType::kSystemClass, I},
                                                        {"germons", BinaryType::kSystemClass, I},
                                                        {"gold", P, I},
                                                        {"mobs", BinaryType::kSystemClass, I}}};
  static constexpr std::array<Known, 3> kList = {
      {{"_items", BinaryType::kClass, I}, {"_size", P, I}, {"_version", P, I}}};
  static constexpr std::array<Known, 4> kItem = {
      {{"id", BinaryType::kString, I}, {"level", P, I}, {"equipped", P, B}, {"sold", P, B}}};
  static constexpr std::array<Known, 4> kGermon = {
      {{"id", BinaryType::kString, I}, {"level", P, I}, {"kills", P, I}, {"equipped", P, B}}};
  static constexpr std::array<Known, 2> kMob = {{{"id", BinaryType::kString, I}, {"level", P, I}}};

  std::span<const Known> known;
  if (cls == kGameSaveClass) {
    known = kGameSave;
  } else if (cls == kPlayerSaveClass) {
    known = kPlayerSave;
  } else if (cls == kItemClass) {
    known = kItem;
  } else if (cls == kGermonClass) {
    known = kGermon;
  } else if (cls == kMobClass) {
    known = kMob;
  } else if (IsListOf(cls, kItemClass) || IsListOf(cls, kGermonClass) || IsListOf(cls, kMobClass)) {
    known = kList;
  } else {
    return std::nullopt;
  }
  std::vector<MemberType> types;
  types.reserve(names.size());
  // The result follows the order of the names in the record, not that of the tables. One unknown
  // name gives up the whole class, since a list with a gap would assign types to the wrong
  // members.
  for (const std::string& n : names) {
    const Known* k = nullptr;
    for (const Known& c : known) {
      if (c.name == n) k = &c;
    }
    if (!k) return std::nullopt;
    // The type name and library id keep their defaults; the reader checks the class of the object
    // a reference leads to instead.
    MemberType t;
    t.type = k->type;
    t.primitive = k->primitive;
    types.push_back(std::move(t));
  }
  return types;
}

// Where in the save a value sits, spelled like the JSON form ("playerSave.items[3].level").
// Only turned into text when something fails, so the happy path builds no strings.
struct Where {
  const char* list = nullptr;  // "items", "germons", "mobs" or null for the upper levels
  std::int32_t index = -1;
  const char* member = nullptr;

  std::string Text() const {
    std::string s;
    if (list) {
      s = std::string("playerSave.") + list;
      if (index >= 0) s += "[" + std::to_string(index) + "]";
    }
    if (member) {
      if (!s.empty()) s += '.';
      s += member;
    }
    return s.empty() ? "the root" : s;
  }
  Where Member(const char* m) const { return {list, index, m}; }
};

class SaveReader {
 public:
  // The allowance grows with the input: 16 bytes for each input byte plus 1 MiB, so a 1000-byte
  // message may decode to 1064576 bytes. The message is held by reference and must outlive the
  // reader.
  SaveReader(const Message& m, std::size_t inputSize)
      : m_(m), inputSize_(inputSize), budget_(16 * inputSize + (1u << 20)) {}

  GameSave Read() {
    const Object* root = m_.Find(m_.rootId);
    if (!root) {
      throw FormatError("the root object " + std::to_string(m_.rootId) +
                        " is not defined in the message");
    }
    // Puts the root on the path first, so that a playerSave member pointing back at the root is
    // reported as a cycle.
    const Guard g(*this, m_.rootId);
    if (root->kind != Object::Kind::kClass || ClassName(*root) != kGameSaveClass) {
      throw FormatError("the root is " + Describe(*root) + ", expected " +
                        std::string(kGameSaveClass));
    }
    GameSave save;
    const Where at;
    save.wave = Int32(*root, "wave", at);
    const Value& ps = MemberValue(*root, "playerSave", at);
    // Null is a valid value and means a save without a player part; reset makes that hold whatever
    // a fresh GameSave starts with.
    if (ps.kind == Value::Kind::kNull) {
      save.playerSave.reset();
    } else {
      save.playerSave = ReadPlayerSave(ps);
    }
    return save;
  }

 private:
  // Keeps the chain of objects being decoded, so a reference back into it is named a cycle.
  class Guard {
   public:
    // Pushes and pops pair up by scope, also when Fail throws, so path_ always lists the objects
    // from the root down to the one being read.
    Guard(SaveReader& r, std::int32_t id) : r_(r) { r_.path_.push_back(id); }
    ~Guard() { r_.path_.pop_back(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    SaveReader& r_;
  };

  [[noreturn]] static void Fail(const Where& at, const std::string& what) {
    throw FormatError(at.Text() + " " + what);
  }

  // For class objects, where metadata is an index into the message's classes; callers test the
  // kind before they ask.
  std::string_view ClassName(const Object& o) const { return m_.classes[o.metadata].name; }

  std::string Describe(const Object& o) const {
    switch (o.kind) {
      case Object::Kind::kClass:
        return "an object of class " + Quote(ClassName(o));
      case Object::Kind::kString:
        return "a string";
      default:
        return "an array";
    }
  }

  static std::string Describe(const Value& v) {
    switch (v.kind) {
      case Value::Kind::kNull:
        return "null";
      case Value::Kind::kPrimitive:
        return "a " + std::string(PrimitiveTypeName(v.primitive)) + " value";
      default:
        return "a reference";
    }
  }

  // Call it before taking the memory. A short message can stand for a lot of data, since one
  // record can cover a long run of nulls and many entries can refer to one long string. The
  // comparison comes before the subtraction because the unsigned budget would otherwise wrap
  // round.
  void Charge(std::size_t bytes) {
    if (bytes > budget_) {
      throw FormatError("the save would decode to far more data than a " +
                        std::to_string(inputSize_) +
                        "-byte message can hold (too many shared objects or nulls)");
    }
    budget_ -= bytes;
  }

  // Finds a member by name, so the order of members in the message does not matter and additional
  // ones are ignored here. The result refers into the message and is not a copy.
  const Value& MemberValue(const Object& o, std::string_view name, const Where& at) const {
    const ClassMetadata& meta = m_.classes[o.metadata];
    for (std::size_t k = 0; k < meta.memberNames.size(); ++k) {
      if (meta.memberNames[k] == name) return o.members[k];
    }
    Fail(at, "(" + Describe(o) + ") has no member '" + std::string(name) + "'");
  }

  std::int32_t Int32(const Object& o, const char* name, const Where& at) const {
    const Value& v = MemberValue(o, name, at);
    if (v.kind != Value::Kind::kPrimitive || v.primitive != PrimitiveType::kInt32) {
      Fail(at.Member(name), "is " + Describe(v) + ", expected an Int32");
    }
    // Keeps the low 32 bits and reads them as signed, so 0xFFFFFFFF comes out as -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v.bits));
  }

  bool Boolean(const Object& o, const char* name, const Where& at) const {
    const Value& v = MemberValue(o, name, at);
    if (v.kind != Value::Kind::kPrimitive || v.primitive != PrimitiveType::kBoolean) {
      Fail(at.Member(name), "is " + Describe(v) + ", expected a Boolean");
    }
    return v.bits != 0;
  }

  // The object a non-null reference points at.
  const Object& Target(const Value& v, std::int32_t& id, const Where& at) const {
    // The id goes back to the caller as well, which needs it to put the object on the path with a
    // Guard before reading its members.
    if (v.kind != Value::Kind::kReference) Fail(at, "is " + Describe(v) + ", expected an object");
    id = v.idRef;
    const Object* o = m_.Find(id);
    if (!o) {
      Fail(at, "refers to object " + std::to_string(id) + ", which the message does not define");
    }
    // A plain scan is enough, as the path has five ids at most: root, playerSave, list, array and
    // entry. Only an object still being read counts as a cycle; one shared by two entries is fine
    // and is decoded twice.
    for (std::int32_t open : path_) {
      if (open == id) {
        Fail(at, "refers back to object " + std::to_string(id) +
                     ", which contains it: a cycle this save cannot have");
      }
    }
    return *o;
  }

  // The class test is a callable because list names vary with the library name and cannot be
  // compared with one fixed string; expected is used for the error text alone.
  template <class Match>
  const Object& ClassTarget(const Value& v, std::int32_t& id, Match match,
                            std::string_view expected, const Where& at) const {
    const Object& o = Target(v, id, at);
    if (o.kind != Object::Kind::kClass || !match(ClassName(o))) {
      Fail(at, "is " + Describe(o) + ", expected " + std::string(expected));
    }
    return o;
  }

  PlayerSave ReadPlayerSave(const Value& v) {
    const Where at{nullptr, -1, "playerSave"};
    std::int32_t id = 0;
    const Object& o = ClassTarget(
        v, id, [](std::string_view n) { return n == kPlayerSaveClass; }, kPlayerSaveClass, at);
    // Comes after the lookup, since Target would otherwise find this very id on the path and call
    // it a cycle. The other guards below keep to the same order.
    const Guard g(*this, id);
    PlayerSave ps;
    ps.items = ReadList<ItemSave>(MemberValue(o, "items", at));
    ps.germons = ReadList<GermonSave>(MemberValue(o, "germons", at));
    ps.gold = Int32(o, "gold", at);
    ps.mobs = ReadList<MobSave>(MemberValue(o, "mobs", at));
    return ps;
  }

  template <class T>
  SaveList<T> ReadList(const Value& v) {
    const Where at{Element<T>::kMember};
    // Only a null in place of the list gives nullopt. A list object whose _items is null and whose
    // _size is 0 gives an empty list instead.
    if (v.kind == Value::Kind::kNull) return std::nullopt;
    std::int32_t listId = 0;
    const Object& list = ClassTarget(
        v, listId, [](std::string_view n) { return IsListOf(n, Element<T>::kClass); },
        ListTypeName(Element<T>::kClass, "..."), at);
    const Guard g(*this, listId);
    const std::int32_t size = Int32(list, "_size", at);
    Int32(list, "_version", at);  // must be there; its value only guards enumeration
    if (size < 0) Fail(at.Member("_size"), "is negative (" + std::to_string(size) + ")");
    const Value& items = MemberValue(list, "_items", at);
    SaveList<T> out{std::in_place};
    if (items.kind == Value::Kind::kNull) {
      if (size != 0) Fail(at.Member("_items"), "is null but _size is " + std::to_string(size));
      return out;
    }
    std::int32_t arrayId = 0;
    const Object& array = Target(items, arrayId, at.Member("_items"));
    if (array.kind != Object::Kind::kObjectArray) {
      Fail(at.Member("_items"), "is " + Describe(array) + ", expected an array of objects");
    }
    // More slots than _size is normal, because the writer pads the array to its capacity: five
    // entries sit in eight slots. Fewer slots would leave entries without a source.
    if (size > array.length) {
      Fail(at.Member("_size"), "is " + std::to_string(size) + " but _items has only " +
                                   std::to_string(array.length) + " slots");
    }
    const Guard ga(*this, arrayId);
    // Paid before the resize, because _size may be large while the message is small, if a null run
    // covers the slots.
    Charge(static_cast<std::size_t>(size) * sizeof(std::optional<T>));
    // After this every entry is null, and the loop fills just those that have a pair in slots.
    // Indexes in no pair stay null.
    out->resize(static_cast<std::size_t>(size));
    for (const auto& [index, slot] : array.slots) {
      // Leaving the loop here, rather than skipping one pair, relies on slots being in ascending
      // order of index.
      if (index >= size) break;  // beyond _size the list holds nothing
      const Where e{Element<T>::kMember, index};
      std::int32_t id = 0;
      const Object& o = ClassTarget(
          slot, id, [](std::string_view n) { return n == Element<T>::kClass; }, Element<T>::kClass,
          e);
      // Ends with each pass, so a later slot may refer to the same entry object again.
      const Guard ge(*this, id);
      (*out)[static_cast<std::size_t>(index)] = ReadElement(o, static_cast<const T*>(nullptr), e);
    }
    return out;
  }

  std::optional<std::string> Id(const Object& o, const Where& at) {
    const Value& v = MemberValue(o, "id", at);
    if (v.kind == Value::Kind::kNull) return std::nullopt;
    const Where where = at.Member("id");
    std::int32_t id = 0;
    const Object& s = Target(v, id, where);
    if (s.kind != Object::Kind::kString) Fail(where, "is " + Describe(s) + ", expected a string");
    // Charged for each use, not for each string object: a 1000-byte id shared by 50 entries is
    // copied 50 times and costs 50000.
    Charge(s.text.size());
    return s.text;
  }

  // As in ElementMembers, the unnamed pointer only selects the overload; ReadList passes a null of
  // the right type.
  ItemSave ReadElement(const Object& o, const ItemSave*, const Where& at) {
    ItemSave e;
    e.id = Id(o, at);
    e.level = Int32(o, "level", at);
    e.equipped = Boolean(o, "equipped", at);
    e.sold = Boolean(o, "sold", at);
    return e;
  }
  GermonSave ReadElement(const Object& o, const GermonSave*, const Where& at) {
    GermonSave e;
    e.id = Id(o, at);
    e.level = Int32(o, "level", at);
    e.kills = Int32(o, "kills", at);
    e.equipped = Boolean(o, "equipped", at);
    return e;
  }
  MobSave ReadElement(const Object& o, const MobSave*, const Where& at) {
    MobSave e;
    e.id = Id(o, at);
    e.level = Int32(o, "level", at);
    return e;
  }

  const Message& m_;
  std::size_t inputSize_;
  std::size_t budget_;  // bytes the decoded save may still take
  std::vector<std::int32_t> path_;
};

}  // namespace

std::string ListTypeName(std::string_view elementClass, std::string_view library) {
  std::string s;
  // The 4 covers the comma, the space and the two closing brackets. For "Client.ItemSave" and a
  // library "Game" the result ends in "[[Client.ItemSave, Game]]", which IsListOf accepts.
  s.reserve(kListPrefix.size() + elementClass.size() + library.size() + 4);
  s += kListPrefix;
  s += elementClass;
  s += ", ";
  s += library;
  s += "]]";
  return s;
}

// Starts at 4 and doubles until the count fits: 0 gives 0, 1 to 4 give 4, 5 gives 8 and 9 gives
// 16. The written array length depends on it, so another growth rule changes the bytes of every
// save with a list that is not empty.
std::int32_t ListCapacity(std::int32_t count) {
  if (count <= 0) return 0;
  std::int64_t capacity = 4;
  while (capacity < count && capacity < kMaxArrayLength) {
    // Done in 64 bits because doubling 1073741824 no longer fits in 32; the result is cut to the
    // largest array length, which also ends the loop.
    capacity = std::min(capacity * 2, kMaxArrayLength);
  }
  return static_cast<std::int32_t>(capacity);
}

std::vector<std::uint8_t> WriteGameSave(const GameSave& save, std::string_view library) {
  // The name goes into the library record and into every list's type name, so it is checked along
  // with the ids before anything is written.
  if (!IsValidUtf8(library)) throw std::invalid_argument("nrbf: library name is not valid UTF-8");
  if (save.playerSave) {
    CheckIds(save.playerSave->items);
    CheckIds(save.playerSave->germons);
    CheckIds(save.playerSave->mobs);
  }
  return SaveWriter(save, library).Write();
}

GameSave ReadGameSave(std::span<const std::uint8_t> bytes) {
  // The message needs a name of its own, since the reader keeps a reference to it. SaveMemberTypes
  // is handed over so that class records without types can be decoded too.
  const Message m = ReadMessage(bytes, SaveMemberTypes);
  return SaveReader(m, bytes.size()).Read();
}

}  // namespace nrbf
