// Reads a whole message into a table of objects by id, knowing nothing of what the classes
// mean. Everything the save mapping needs to check (which class, which member, resolved
// references) is left to the caller; this layer only guarantees that what it returns is
// well-formed and that hostile input cannot make it allocate more than the input justifies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "nrbf/format.h"

namespace nrbf {

// A member value or array slot: null, an inline primitive, or a reference to an object by id.
// Objects written inline in the stream are stored in the table and referenced like any other.
struct Value {
  enum class Kind : std::uint8_t { kNull, kPrimitive, kReference };
  Kind kind = Kind::kNull;
  PrimitiveType primitive = PrimitiveType::kNull;
  std::uint64_t bits = 0;  // fixed-size primitives, zero-extended; Char/Decimal keep no value
  std::int32_t idRef = 0;
};

struct ClassMetadata {
  std::string name;
  std::optional<std::int32_t> libraryId;  // none for classes of the system library
  std::vector<std::string> memberNames;
  std::vector<MemberType> memberTypes;  // from the record, or from the resolver
  bool typesInRecord = false;
};

struct Object {
  enum class Kind : std::uint8_t { kClass, kString, kObjectArray, kPrimitiveArray };
  Kind kind = Kind::kClass;
  std::size_t offset = 0;      // start of its record, for error messages
  std::size_t metadata = 0;    // kClass: index into Message::classes
  std::vector<Value> members;  // kClass: in the order of the metadata's member names
  std::string text;            // kString, valid UTF-8
  std::int32_t length = 0;     // arrays: number of slots
  // kObjectArray: the non-null slots, by ascending index. Null runs are not expanded, so a
  // length of two billion costs nothing here.
  std::vector<std::pair<std::int32_t, Value>> slots;
};

struct Message {
  std::int32_t rootId = 0;
  std::size_t end = 0;  // offset just past MessageEnd; whatever follows is ignored
  std::unordered_map<std::int32_t, std::string> libraries;
  std::unordered_map<std::int32_t, Object> objects;
  std::vector<ClassMetadata> classes;

  const Object* Find(std::int32_t id) const {
    auto it = objects.find(id);
    return it == objects.end() ? nullptr : &it->second;
  }
};

// Member types for class records that carry none (ClassWithMembers, SystemClassWithMembers):
// given the class name and member names, the types in the same order, or nullopt when the
// class or a member is unknown.
using MemberTypeResolver = std::function<std::optional<std::vector<MemberType>>(
    std::string_view className, std::span<const std::string> memberNames)>;

// Throws FormatError on anything that is not a well-formed message.
Message ReadMessage(std::span<const std::uint8_t> bytes, const MemberTypeResolver& resolver = {});

// Name in quotes with control and non-ASCII bytes escaped, safe to put in an error message; a
// long one is cut after 80 bytes and says how many more there were.
std::string Quote(std::string_view text);

}  // namespace nrbf
