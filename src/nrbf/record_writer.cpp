/*
 * Serialises each record as a one-byte record type followed by its fields, appended straight to
 * one growing buffer. The class records share ClassInfo for id, name and member names; the typed
 * forms add MemberTypeInfo, and the forms for non-system classes end with the library id. Nothing
 * is patched afterwards, so the order of calls is the order of the bytes. Member values and array
 * slots are therefore written by the caller right after the class or array record they belong to.
 */
#include "nrbf/record_writer.h"

#include <limits>
#include <stdexcept>

namespace nrbf {

// Low byte first, whatever the host's byte order. Going through unsigned keeps the shifts plain
// bit moves for negative values too: -1 gives FF FF FF FF, and 258 gives 02 01 00 00.
void RecordWriter::Int32(std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8)
    Byte(static_cast<std::uint8_t>(u >> shift));
}

void RecordWriter::LengthPrefixedString(std::string_view utf8) {
  // The limit keeps the cast below lossless and the prefix within five bytes.
  if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error("nrbf: string longer than 2^31-1 bytes");
  }
  auto n = static_cast<std::uint32_t>(utf8.size());
  // Seven bits a byte, lowest group first, with the top bit set while more follow. A size of 300
  // gives AC 02; an empty string skips the loop and is a single 0 byte.
  while (n >= 0x80) {
    Byte(static_cast<std::uint8_t>(n | 0x80));
    n >>= 7;
  }
  Byte(static_cast<std::uint8_t>(n));
  bytes_.insert(bytes_.end(), utf8.begin(), utf8.end());
}

void RecordWriter::Header(std::int32_t rootId) {
  Record(RecordType::kSerializedStreamHeader);
  Int32(rootId);
  Int32(-1);
  // Major version, then minor.
  Int32(1);
  Int32(0);
}

void RecordWriter::Library(std::int32_t libraryId, std::string_view name) {
  Record(RecordType::kBinaryLibrary);
  Int32(libraryId);
  LengthPrefixedString(name);
}

void RecordWriter::ClassInfo(std::int32_t objectId, std::string_view name,
                             std::span<const Member> members) {
  Int32(objectId);
  LengthPrefixedString(name);
  // The count has to precede the names, since nothing marks where the list ends.
  Int32(static_cast<std::int32_t>(members.size()));
  for (const Member& m : members)
    LengthPrefixedString(m.name);
}

void RecordWriter::ClassInfo(std::int32_t objectId, std::string_view name,
                             std::span<const std::string_view> memberNames) {
  Int32(objectId);
  LengthPrefixedString(name);
  Int32(static_cast<std::int32_t>(memberNames.size()));
  for (std::string_view m : memberNames)
    LengthPrefixedString(m);
}

// Writes what the type tag alone leaves open: which primitive, or which class and, outside the
// system library, whose. The last four kinds need nothing more and add no bytes.
void RecordWriter::AdditionalInfo(const MemberType& type) {
  switch (type.type) {
    case BinaryType::kPrimitive:
    case BinaryType::kPrimitiveArray:
      Byte(static_cast<std::uint8_t>(type.primitive));
      break;
    case BinaryType::kSystemClass:
      LengthPrefixedString(type.typeName);
      break;
    case BinaryType::kClass:
      LengthPrefixedString(type.typeName);
      Int32(type.libraryId);
      break;
    case BinaryType::kString:
    case BinaryType::kObject:
    case BinaryType::kObjectArray:
    case BinaryType::kStringArray:
      break;
  }
}

// All type tags first, then the additional infos in member order.
void RecordWriter::MemberTypeInfo(std::span<const Member> members) {
  for (const Member& m : members)
    Byte(static_cast<std::uint8_t>(m.type.type));
  // A primitive member followed by a string member comes out as tag, tag, primitive byte.
  for (const Member& m : members)
    AdditionalInfo(m.type);
}

void RecordWriter::ClassWithMembersAndTypes(std::int32_t objectId, std::string_view name,
                                            std::span<const Member> members,
                                            std::int32_t libraryId) {
  Record(RecordType::kClassWithMembersAndTypes);
  ClassInfo(objectId, name, members);
  MemberTypeInfo(members);
  Int32(libraryId);
}

void RecordWriter::SystemClassWithMembersAndTypes(std::int32_t objectId, std::string_view name,
                                                  std::span<const Member> members) {
  Record(RecordType::kSystemClassWithMembersAndTypes);
  ClassInfo(objectId, name, members);
  MemberTypeInfo(members);
}

void RecordWriter::ClassWithMembers(std::int32_t objectId, std::string_view name,
                                    std::span<const std::string_view> memberNames,
                                    std::int32_t libraryId) {
  Record(RecordType::kClassWithMembers);
  ClassInfo(objectId, name, memberNames);
  Int32(libraryId);
}

void RecordWriter::SystemClassWithMembers(std::int32_t objectId, std::string_view name,
                                          std::span<const std::string_view> memberNames) {
  Record(RecordType::kSystemClassWithMembers);
  ClassInfo(objectId, name, memberNames);
}

// Repeats no names or types: metadataId is the object id of a class record whose layout is reused,
// so the values that follow must keep that record's member order.
void RecordWriter::ClassWithId(std::int32_t objectId, std::int32_t metadataId) {
  Record(RecordType::kClassWithId);
  Int32(objectId);
  Int32(metadataId);
}

void RecordWriter::String(std::int32_t objectId, std::string_view utf8) {
  Record(RecordType::kBinaryObjectString);
  Int32(objectId);
  LengthPrefixedString(utf8);
}

void RecordWriter::Array(std::int32_t objectId, std::int32_t length,
                         const MemberType& elementType) {
  Record(RecordType::kBinaryArray);
  Int32(objectId);
  Byte(0);  // Single: one dimension, no lower bound
  // The rank, which says how many lengths follow.
  Int32(1);
  Int32(length);
  Byte(static_cast<std::uint8_t>(elementType.type));
  AdditionalInfo(elementType);
}

void RecordWriter::Reference(std::int32_t idRef) {
  Record(RecordType::kMemberReference);
  Int32(idRef);
}

void RecordWriter::Nulls(std::int32_t count) {
  if (count <= 0) return;
  if (count == 1) {
    Record(RecordType::kObjectNull);
  } else if (count < 256) {
    // The count must fit one byte: 255 nulls take two bytes in all, while 256 would wrap to 0 and
    // so takes the five-byte record below.
    Record(RecordType::kObjectNullMultiple256);
    Byte(static_cast<std::uint8_t>(count));
  } else {
    Record(RecordType::kObjectNullMultiple);
    Int32(count);
  }
}

void RecordWriter::MessageEnd() {
  Record(RecordType::kMessageEnd);
}

}  // namespace nrbf
