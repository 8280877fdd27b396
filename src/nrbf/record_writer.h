// Appends records of the format to a byte buffer. It checks nothing about the graph: the caller
// decides ids, order and member values, so tests can also build messages no writer of ours
// would produce.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "nrbf/format.h"

namespace nrbf {

class RecordWriter {
 public:
  RecordWriter() = default;
  explicit RecordWriter(std::size_t reserve) { bytes_.reserve(reserve); }

  // Header with HeaderId -1 and version 1.0, as every message we read or write has.
  void Header(std::int32_t rootId);
  void Library(std::int32_t libraryId, std::string_view name);
  void ClassWithMembersAndTypes(std::int32_t objectId, std::string_view name,
                                std::span<const Member> members, std::int32_t libraryId);
  void SystemClassWithMembersAndTypes(std::int32_t objectId, std::string_view name,
                                      std::span<const Member> members);
  // The type-less forms: the reader has to know the member types from the class name.
  void ClassWithMembers(std::int32_t objectId, std::string_view name,
                        std::span<const std::string_view> memberNames, std::int32_t libraryId);
  void SystemClassWithMembers(std::int32_t objectId, std::string_view name,
                              std::span<const std::string_view> memberNames);
  void ClassWithId(std::int32_t objectId, std::int32_t metadataId);
  void String(std::int32_t objectId, std::string_view utf8);
  // Single-dimension, zero-based array; the slots follow as separate records.
  void Array(std::int32_t objectId, std::int32_t length, const MemberType& elementType);
  void Reference(std::int32_t idRef);
  // A run of `count` nulls in the shortest record: ObjectNull, ObjectNullMultiple256 for up to
  // 255, ObjectNullMultiple beyond. A count of 0 writes nothing.
  void Nulls(std::int32_t count);
  void MessageEnd();

  // Raw values, for member values typed primitive.
  void Byte(std::uint8_t value) { bytes_.push_back(value); }
  void Int32(std::int32_t value);
  void Boolean(bool value) { Byte(value ? 1 : 0); }
  // 7-bit length prefix counting UTF-8 bytes, then the bytes.
  void LengthPrefixedString(std::string_view utf8);

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  void Record(RecordType type) { Byte(static_cast<std::uint8_t>(type)); }
  void ClassInfo(std::int32_t objectId, std::string_view name, std::span<const Member> members);
  void ClassInfo(std::int32_t objectId, std::string_view name,
                 std::span<const std::string_view> memberNames);
  void MemberTypeInfo(std::span<const Member> members);
  void AdditionalInfo(const MemberType& type);

  std::vector<std::uint8_t> bytes_;
};

}  // namespace nrbf
