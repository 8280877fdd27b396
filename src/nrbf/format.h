// Vocabulary of the binary object-graph format our save file uses: record kinds, member type
// tags, and the error every reader failure ends in.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace nrbf {

// Every way a message can fail to decode ends here, with a message a player or tester can act on.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class RecordType : std::uint8_t {
  kSerializedStreamHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembers = 2,
  kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kBinaryObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
  kArraySingleString = 17,
};

enum class BinaryType : std::uint8_t {
  kPrimitive = 0,
  kString = 1,
  kObject = 2,
  kSystemClass = 3,
  kClass = 4,
  kObjectArray = 5,
  kStringArray = 6,
  kPrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
  kBoolean = 1,
  kByte = 2,
  kChar = 3,
  kDecimal = 5,
  kDouble = 6,
  kInt16 = 7,
  kInt32 = 8,
  kInt64 = 9,
  kSByte = 10,
  kSingle = 11,
  kTimeSpan = 12,
  kDateTime = 13,
  kUInt16 = 14,
  kUInt32 = 15,
  kUInt64 = 16,
  kNull = 17,
  kString = 18,
};

// Readable names for error messages.
std::string RecordTypeName(std::uint8_t type);
std::string_view PrimitiveTypeName(PrimitiveType type);

// Declared type of one class member (or of an array's elements). Which fields matter depends on
// `type`: `primitive` for kPrimitive/kPrimitiveArray, `typeName` for kSystemClass and kClass,
// `libraryId` for kClass only.
struct MemberType {
  BinaryType type = BinaryType::kObject;
  PrimitiveType primitive = PrimitiveType::kInt32;
  std::string typeName;
  std::int32_t libraryId = 0;

  static MemberType Primitive(PrimitiveType p) { return {BinaryType::kPrimitive, p, {}, 0}; }
  static MemberType String() { return {BinaryType::kString, PrimitiveType::kInt32, {}, 0}; }
  static MemberType SystemClass(std::string name) {
    return {BinaryType::kSystemClass, PrimitiveType::kInt32, std::move(name), 0};
  }
  static MemberType Class(std::string name, std::int32_t library) {
    return {BinaryType::kClass, PrimitiveType::kInt32, std::move(name), library};
  }

  bool operator==(const MemberType&) const = default;
};

struct Member {
  std::string name;
  MemberType type;
};

}  // namespace nrbf
