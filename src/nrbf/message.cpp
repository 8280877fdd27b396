/*
 * Parses a binary message into a table of objects keyed by id. Parser moves one cursor over the
 * input: Run checks the header and then takes records until the end marker. Objects can sit inline
 * within others, so ReadObject, ReadClass or ReadArray, and ReadSlot call each other recursively;
 * an inline object is stored in the table and leaves a reference where it stood. Class layouts are
 * kept once in msg_.classes and shared by later objects that name them. Malformed input is
 * reported as a FormatError carrying an offset.
 */
#include "nrbf/message.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "nrbf/utf8.h"

namespace nrbf {

namespace {

// Inline records nest: a member value can be a whole object record, and so on. Our own graph
// nests at most six deep; the cap keeps a crafted file from exhausting the stack.
constexpr int kMaxNesting = 32;

std::string Hex(std::size_t offset) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%zx", offset);
  return buf;
}

// Primitive types that may stand as a value in the file. Code 4 is unassigned, and Null (17) and
// String (18) are left out because those are written as records of their own.
bool IsValueType(PrimitiveType p) {
  const auto v = static_cast<std::uint8_t>(p);
  return v >= 1 && v <= 16 && v != 4;
}

// Bytes of a fixed-size primitive; 0 for the variable-length Char and Decimal.
std::size_t FixedSize(PrimitiveType p) {
  switch (p) {
    case PrimitiveType::kBoolean:
    case PrimitiveType::kByte:
    case PrimitiveType::kSByte:
      return 1;
    case PrimitiveType::kInt16:
    case PrimitiveType::kUInt16:
      return 2;
    case PrimitiveType::kInt32:
    case PrimitiveType::kUInt32:
    case PrimitiveType::kSingle:
      return 4;
    case PrimitiveType::kInt64:
    case PrimitiveType::kUInt64:
    case PrimitiveType::kDouble:
    case PrimitiveType::kTimeSpan:
    case PrimitiveType::kDateTime:
      return 8;
    default:
      return 0;
  }
}

// Tells records that define an object with an id from nulls, references, typed primitives and
// libraries, which do not. Run and ReadSlot check this before calling ReadObject, whose default
// branch treats whatever is left as a class.
bool IsObjectRecord(std::uint8_t t) {
  switch (static_cast<RecordType>(t)) {
    case RecordType::kClassWithId:
    case RecordType::kSystemClassWithMembers:
    case RecordType::kClassWithMembers:
    case RecordType::kSystemClassWithMembersAndTypes:
    case RecordType::kClassWithMembersAndTypes:
    case RecordType::kBinaryObjectString:
    case RecordType::kBinaryArray:
    case RecordType::kArraySinglePrimitive:
    case RecordType::kArraySingleObject:
    case RecordType::kArraySingleString:
      return true;
    default:
      return false;
  }
}

// Reads a single message: Run moves the result out, so an instance is used once. The span and the
// resolver are borrowed and must outlive it.
class Parser {
 public:
  Parser(std::span<const std::uint8_t> in, const MemberTypeResolver& resolver)
      : in_(in), resolver_(resolver) {}

  Message Run() {
    if (in_.empty()) throw FormatError("empty input: there is no message to read");
    const std::uint8_t first = U8("record type");
    if (first != static_cast<std::uint8_t>(RecordType::kSerializedStreamHeader)) {
      Fail(0, "not a message: the first record is " + RecordTypeName(first) +
                  ", expected SerializedStreamHeader");
    }
    msg_.rootId = I32("root id");
    // Read only to move the cursor on; the value is not used.
    I32("header id");
    const std::int32_t major = I32("major version");
    const std::int32_t minor = I32("minor version");
    if (major != 1 || minor != 0) {
      // Offset 9 is where the major version starts: one byte of record type, then two 4-byte ids.
      Fail(9, "unsupported format version " + std::to_string(major) + "." + std::to_string(minor) +
                  ", expected 1.0");
    }
    if (msg_.rootId == 0) Fail(1, "the header names no root object (root id 0)");
    // No object record is shorter than 6 bytes; our files average about 30 per object.
    msg_.objects.reserve(in_.size() / 24);

    for (;;) {
      const std::size_t at = pos_;
      const std::uint8_t t = U8("record type");
      if (t == static_cast<std::uint8_t>(RecordType::kMessageEnd)) break;
      if (t == static_cast<std::uint8_t>(RecordType::kBinaryLibrary)) {
        ReadLibrary(at);
      } else if (IsObjectRecord(t)) {
        // The returned id is not needed here, as Define has already put the object in the table.
        ReadObject(t, at);
      } else {
        Fail(at, RecordTypeName(t) + " record where an object record was expected");
      }
    }
    // One past the end marker, so a caller can tell where the message stops when more bytes
    // follow.
    msg_.end = pos_;
    return std::move(msg_);
  }

 private:
  // What ReadSlot hands back: a value and how many array slots it fills.
  struct Slot {
    Value value;
    std::int32_t count = 1;  // slots covered; more than one only for null runs
  };

  [[noreturn]] void Fail(std::size_t at, const std::string& what) const {
    throw FormatError(what + " (at offset " + Hex(at) + ")");
  }

  // Cannot wrap, because pos_ moves only after a check that enough bytes remain. New reading code
  // has to keep to that.
  std::size_t Left() const { return in_.size() - pos_; }

  // Call before touching in_ at pos_. It compares against what is left instead of adding n to
  // pos_, a sum that could overflow for a large n.
  void Need(std::size_t n, const char* what) const {
    if (Left() < n) {
      Fail(pos_, std::string("message ends early: ") + what + " needs " + std::to_string(n) +
                     " byte(s), " + std::to_string(Left()) + " left");
    }
  }

  std::uint8_t U8(const char* what) {
    Need(1, what);
    return in_[pos_++];
  }

  // Builds the number low byte first in an unsigned type, whatever the byte order of the host: 2A
  // 01 00 00 gives 0x12A, or 298.
  std::int32_t I32(const char* what) {
    Need(4, what);
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k)
      v |= static_cast<std::uint32_t>(in_[pos_ + k]) << (8 * k);
    pos_ += 4;
    return static_cast<std::int32_t>(v);
  }

  // Reads a length or count that must not be negative. Callers can then cast it to size_t without
  // getting a huge number.
  std::int32_t Count(const char* what) {
    const std::size_t at = pos_;
    const std::int32_t n = I32(what);
    if (n < 0) Fail(at, std::string(what) + " is negative (" + std::to_string(n) + ")");
    return n;
  }

  // Reads a string whose length comes first in 7-bit groups, lowest group first, with the high bit
  // set while more follow: AC 02 is 44 + (2 << 7) = 300. The bytes are returned as they are;
  // checking for UTF-8 is up to the caller.
  std::string LengthPrefixed(const char* what) {
    const std::size_t at = pos_;
    std::uint32_t n = 0;
    for (int k = 0;; ++k) {
      const std::uint8_t b = U8(what);
      // Four bytes supply 28 bits, so the fifth may add only three. The test also catches a set
      // high bit, so the loop ends after five bytes at most.
      if (k == 4 && b > 0x07) Fail(at, std::string(what) + ": length prefix exceeds 2^31-1");
      n |= static_cast<std::uint32_t>(b & 0x7F) << (7 * k);
      if (!(b & 0x80)) break;
    }
    // Checked before the string is built, so a false length cannot cause a large allocation.
    Need(n, what);
    std::string s(reinterpret_cast<const char*>(in_.data() + pos_), n);
    pos_ += n;
    return s;
  }

  PrimitiveType Primitive(const char* what) {
    const std::size_t at = pos_;
    const auto p = static_cast<PrimitiveType>(U8(what));
    if (!IsValueType(p)) {
      Fail(at, std::string(what) + ": invalid primitive type " +
                   std::to_string(static_cast<unsigned>(p)));
    }
    return p;
  }

  // Fixed-size values land in bits as raw little-endian bytes without sign extension, so an Int32
  // of -1 fills just the low 32 bits. Decimal and Char are checked and passed over, and only their
  // type is recorded.
  Value PrimitiveValue(PrimitiveType p) {
    Value v;
    v.kind = Value::Kind::kPrimitive;
    v.primitive = p;
    if (p == PrimitiveType::kDecimal) {
      LengthPrefixed("Decimal value");
    } else if (p == PrimitiveType::kChar) {
      const std::size_t at = pos_;
      const std::uint8_t lead = U8("Char value");
      // Length of the whole character, taken from its first byte: 0xE2 means three, so two more
      // must follow. Stray continuation bytes and invalid leads also get a length here and are
      // then refused by IsValidUtf8.
      const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      Need(len - 1, "Char value");
      const std::string_view ch(reinterpret_cast<const char*>(in_.data() + at), len);
      if (!IsValidUtf8(ch)) Fail(at, "Char value is not valid UTF-8");
      pos_ += len - 1;
    } else {
      const std::size_t n = FixedSize(p);
      // data() works as a C string here because PrimitiveTypeName returns views of whole string
      // literals.
      Need(n, PrimitiveTypeName(p).data());
      for (std::size_t k = 0; k < n; ++k) {
        v.bits |= static_cast<std::uint64_t>(in_[pos_ + k]) << (8 * k);
      }
      pos_ += n;
    }
    return v;
  }

  BinaryType Binary(const char* what) {
    const std::size_t at = pos_;
    const std::uint8_t b = U8(what);
    if (b > static_cast<std::uint8_t>(BinaryType::kPrimitiveArray)) {
      Fail(at, std::string(what) + ": invalid member type tag " + std::to_string(b));
    }
    return static_cast<BinaryType>(b);
  }

  // Reads what follows a type tag, which depends on the tag: a primitive type, a type name, a name
  // with a library id, or nothing. Reading too much or too little would put the cursor out of step
  // for the rest of the message.
  MemberType AdditionalInfo(BinaryType type, const char* what) {
    MemberType t;
    t.type = type;
    switch (type) {
      case BinaryType::kPrimitive:
      case BinaryType::kPrimitiveArray:
        t.primitive = Primitive(what);
        break;
      case BinaryType::kSystemClass:
        t.typeName = LengthPrefixed(what);
        break;
      case BinaryType::kClass:
        t.typeName = LengthPrefixed(what);
        t.libraryId = I32(what);
        break;
      default:
        break;
    }
    return t;
  }

  void ReadLibrary(std::size_t at) {
    const std::int32_t id = I32("library id");
    std::string name = LengthPrefixed("library name");
    if (!msg_.libraries.emplace(id, std::move(name)).second) {
      Fail(at, "library id " + std::to_string(id) + " is defined twice");
    }
  }

  // Libraries are looked up as the class is read, so a library record has to come before the first
  // class that names it.
  void CheckLibrary(std::size_t at, std::int32_t id, const std::string& className) {
    if (!msg_.libraries.contains(id)) {
      Fail(at, "class " + Quote(className) + " names library " + std::to_string(id) +
                   ", which no earlier record defines");
    }
  }

  // Object id, class name, member names; the count is checked against what is left before
  // anything is reserved (each name takes at least its length byte).
  ClassMetadata ClassInfo(std::int32_t& id) {
    ClassMetadata m;
    id = I32("object id");
    m.name = LengthPrefixed("class name");
    const std::size_t at = pos_;
    const std::int32_t count = Count("member count");
    if (static_cast<std::size_t>(count) > Left()) {
      Fail(at, "member count " + std::to_string(count) + " of class " + Quote(m.name) +
                   " cannot fit in the " + std::to_string(Left()) + " byte(s) left");
    }
    m.memberNames.reserve(static_cast<std::size_t>(count));
    for (std::int32_t k = 0; k < count; ++k)
      m.memberNames.push_back(LengthPrefixed("member name"));
    return m;
  }

  // The file holds all the tags first and then the extra info for each in the same order, so the
  // tags are collected before any info is read. Two members tagged kPrimitive and kSystemClass
  // take two tag bytes, then a primitive type byte, then a type name.
  void MemberTypeInfo(ClassMetadata& m) {
    const std::size_t n = m.memberNames.size();
    Need(n, "member type tags");
    std::vector<BinaryType> tags;
    tags.reserve(n);
    for (std::size_t k = 0; k < n; ++k)
      tags.push_back(Binary("member type tag"));
    m.memberTypes.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
      m.memberTypes.push_back(AdditionalInfo(tags[k], "member type info"));
    }
    // Marks types that came from the file, as opposed to those ResolveTypes supplies.
    m.typesInRecord = true;
  }

  // Asks the resolver for the types of a class written without them. They are indispensable: a
  // primitive member has no record type byte in front, so without its type there is no telling
  // where it ends. The counts must agree because ReadMembers indexes both vectors with the same
  // position.
  void ResolveTypes(std::size_t at, ClassMetadata& m) {
    std::optional<std::vector<MemberType>> types;
    if (resolver_) types = resolver_(m.name, m.memberNames);
    if (!types || types->size() != m.memberNames.size()) {
      Fail(at, "class " + Quote(m.name) +
                   " is written without member types and is not a class this reader knows");
    }
    m.memberTypes = std::move(*types);
  }

  // Stores a finished object under its id, with the offset of its record type byte. Callers do
  // this after reading the contents, so inline children enter the table before their parent.
  void Define(std::size_t at, std::int32_t id, Object&& obj) {
    if (id == 0) Fail(at, "object id 0 is reserved for null");
    obj.offset = at;
    if (!msg_.objects.emplace(id, std::move(obj)).second) {
      Fail(at, "object id " + std::to_string(id) + " is defined twice");
    }
  }

  // Reads the member values of an object of class `metadata`. The metadata table grows while
  // inline records are read, so it is looked up by index for every member.
  void ReadMembers(Object& obj, std::size_t metadata) {
    const std::size_t n = msg_.classes[metadata].memberNames.size();
    // Metadata is shared by every ClassWithId record, so its member count was only checked
    // against the input once; each value takes at least a byte, so check again here.
    if (n > Left()) {
      Fail(pos_, "an object of class " + Quote(msg_.classes[metadata].name) + " needs " +
                     std::to_string(n) + " member values, " + std::to_string(Left()) +
                     " byte(s) left");
    }
    obj.members.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
      const MemberType& t = msg_.classes[metadata].memberTypes[k];  // not held across reads
      // A primitive member is bare bytes of the declared type; any other member starts with a
      // record type byte, which ReadSlot reads.
      if (t.type == BinaryType::kPrimitive) {
        const PrimitiveType p = t.primitive;
        obj.members.push_back(PrimitiveValue(p));
      } else {
        // Passing false refuses runs of nulls, so the value stands for exactly one member and its
        // count can be ignored.
        obj.members.push_back(ReadSlot(false).value);
      }
    }
  }

  // Reads an object of a class, either with a layout of its own or, for ClassWithId, with one that
  // an earlier record brought. Returns the object's id.
  std::int32_t ReadClass(std::uint8_t t, std::size_t at) {
    std::int32_t id = 0;
    std::size_t metadata = 0;
    switch (static_cast<RecordType>(t)) {
      case RecordType::kClassWithId: {
        id = I32("object id");
        const std::int32_t metaId = I32("metadata id");
        // The metadata id is the object id of the record that first carried the layout.
        auto it = metadataById_.find(metaId);
        if (it == metadataById_.end()) {
          Fail(at, "ClassWithId record of object " + std::to_string(id) + " refers to metadata " +
                       std::to_string(metaId) + ", which no earlier record defines");
        }
        metadata = it->second;
        break;
      }
      default: {
        ClassMetadata m = ClassInfo(id);
        const auto rt = static_cast<RecordType>(t);
        const bool withTypes = rt == RecordType::kClassWithMembersAndTypes ||
                               rt == RecordType::kSystemClassWithMembersAndTypes;
        const bool system = rt == RecordType::kSystemClassWithMembers ||
                            rt == RecordType::kSystemClassWithMembersAndTypes;
        if (withTypes) MemberTypeInfo(m);
        // System classes have no library id in the file, so libraryId stays unset for them.
        if (!system) {
          m.libraryId = I32("library id");
          CheckLibrary(at, *m.libraryId, m.name);
        }
        if (!withTypes) ResolveTypes(at, m);
        // An index is kept, not a pointer, since later push_back calls may move the table.
        metadata = msg_.classes.size();
        msg_.classes.push_back(std::move(m));
        // Registered before the values, so a ClassWithId among this object's own members can
        // already use it.
        if (!metadataById_.emplace(id, metadata).second) {
          Fail(at, "object id " + std::to_string(id) + " is defined twice");
        }
        break;
      }
    }
    Object obj;
    obj.kind = Object::Kind::kClass;
    obj.metadata = metadata;
    ReadMembers(obj, metadata);
    Define(at, id, std::move(obj));
    return id;
  }

  // Fills slots sparsely, with pairs of index and value for the non-null entries only. With length
  // 4, a reference followed by a run of three nulls stores one pair at index 0 while i goes 0, 1,
  // 4. Nothing is reserved from obj.length, which the file can set to any value.
  void ReadSlots(Object& obj) {
    std::int32_t i = 0;
    while (i < obj.length) {
      const std::size_t at = pos_;
      Slot s = ReadSlot(true);
      // Compares with the slots that remain, as i + s.count could overflow.
      if (s.count > obj.length - i) {
        Fail(at, "a run of " + std::to_string(s.count) + " nulls at slot " + std::to_string(i) +
                     " overruns an array of length " + std::to_string(obj.length));
      }
      if (s.value.kind != Value::Kind::kNull) obj.slots.emplace_back(i, s.value);
      i += s.count;
    }
  }

  // Moves past the values of a primitive array without keeping them; the object records only its
  // length.
  void SkipPrimitives(std::int64_t count, PrimitiveType p) {
    const std::size_t size = FixedSize(p);
    if (size != 0) {
      // Division avoids a product that could overflow a 32-bit size_t. With 20 bytes left and
      // 8-byte values, 20 / 8 = 2, so a count of 3 is refused.
      if (static_cast<std::uint64_t>(count) > Left() / size) {
        Fail(pos_, "array of " + std::to_string(count) + " " + std::string(PrimitiveTypeName(p)) +
                       " values cannot fit in the " + std::to_string(Left()) + " byte(s) left");
      }
      pos_ += static_cast<std::size_t>(count) * size;
      return;
    }
    for (std::int64_t k = 0; k < count; ++k)
      PrimitiveValue(p);  // each takes at least one byte
  }

  // Reads any of the four array records. Multi-dimensional arrays are flattened: length is the
  // product of the dimensions and slots are numbered from 0 in file order.
  std::int32_t ReadArray(std::uint8_t t, std::size_t at) {
    Object obj;
    obj.kind = Object::Kind::kObjectArray;
    std::int32_t id = 0;
    switch (static_cast<RecordType>(t)) {
      case RecordType::kBinaryArray: {
        id = I32("object id");
        const std::size_t typeAt = pos_;
        const std::uint8_t shape = U8("array type");
        if (shape > 5) Fail(typeAt, "invalid array type " + std::to_string(shape));
        const std::size_t rankAt = pos_;
        const std::int32_t rank = Count("array rank");
        // Each dimension needs a 4-byte length, so a rank above a quarter of the bytes left cannot
        // be genuine.
        if (rank == 0 || static_cast<std::size_t>(rank) > Left() / 4) {
          Fail(rankAt, "array rank " + std::to_string(rank) + " is impossible here");
        }
        std::int64_t total = 1;
        for (std::int32_t k = 0; k < rank; ++k) {
          total *= Count("array length");
          // Tested after each factor, so both operands stay below 2^31 and the 64-bit product
          // cannot overflow. Dimensions of 65536 by 65536 give 2^32 and are refused.
          if (total > std::numeric_limits<std::int32_t>::max()) {
            Fail(rankAt, "array has more than 2^31-1 slots");
          }
        }
        // Array types 3 to 5 carry a 4-byte lower bound for each dimension, which is skipped.
        if (shape >= 3) {
          Need(4 * static_cast<std::size_t>(rank), "array lower bounds");
          pos_ += 4 * static_cast<std::size_t>(rank);
        }
        const BinaryType element = Binary("array element type");
        const MemberType info = AdditionalInfo(element, "array element type info");
        obj.length = static_cast<std::int32_t>(total);
        if (element == BinaryType::kPrimitive) {
          obj.kind = Object::Kind::kPrimitiveArray;
          SkipPrimitives(total, info.primitive);
        } else {
          ReadSlots(obj);
        }
        break;
      }
      case RecordType::kArraySinglePrimitive: {
        id = I32("object id");
        obj.length = Count("array length");
        const PrimitiveType p = Primitive("array element type");
        obj.kind = Object::Kind::kPrimitiveArray;
        SkipPrimitives(obj.length, p);
        break;
      }
      default:  // ArraySingleObject, ArraySingleString
        id = I32("object id");
        obj.length = Count("array length");
        ReadSlots(obj);
        break;
    }
    Define(at, id, std::move(obj));
    return id;
  }

  // Reads one object-defining record whose type byte is already consumed; returns its id.
  std::int32_t ReadObject(std::uint8_t t, std::size_t at) {
    // An object at the top level counts as depth 1, so 32 levels pass and the 33rd fails. A throw
    // skips the decrement below, which does not matter because the parser is then abandoned.
    if (++depth_ > kMaxNesting) {
      Fail(at, "records nested more than " + std::to_string(kMaxNesting) + " deep");
    }
    std::int32_t id = 0;
    switch (static_cast<RecordType>(t)) {
      case RecordType::kBinaryObjectString: {
        id = I32("object id");
        Object obj;
        obj.kind = Object::Kind::kString;
        const std::size_t textAt = pos_;
        obj.text = LengthPrefixed("string value");
        if (!IsValidUtf8(obj.text)) Fail(textAt, "string value is not valid UTF-8");
        Define(at, id, std::move(obj));
        break;
      }
      case RecordType::kBinaryArray:
      case RecordType::kArraySinglePrimitive:
      case RecordType::kArraySingleObject:
      case RecordType::kArraySingleString:
        id = ReadArray(t, at);
        break;
      default:
        id = ReadClass(t, at);
        break;
    }
    --depth_;
    return id;
  }

  // A member value or array slot that is not an inline primitive.
  Slot ReadSlot(bool inArray) {
    for (;;) {
      const std::size_t at = pos_;
      const std::uint8_t t = U8("record type");
      Slot s;
      switch (static_cast<RecordType>(t)) {
        case RecordType::kBinaryLibrary:
          ReadLibrary(at);
          continue;  // a library may precede the record that first uses it, anywhere
        case RecordType::kObjectNull:
          // Relies on a default Slot being a single null.
          return s;
        case RecordType::kObjectNullMultiple256:
        case RecordType::kObjectNullMultiple: {
          if (!inArray) Fail(at, "a run of nulls outside an array");
          s.count = t == static_cast<std::uint8_t>(RecordType::kObjectNullMultiple256)
                        ? U8("null count")
                        : Count("null count");
          // A zero count would leave ReadSlots standing on the same slot.
          if (s.count == 0) Fail(at, "a run of zero nulls");
          return s;
        }
        case RecordType::kMemberReference: {
          s.value.kind = Value::Kind::kReference;
          // The target may be defined later in the message, so its existence is not checked here.
          s.value.idRef = I32("referenced id");
          if (s.value.idRef == 0) Fail(at, "reference to object id 0");
          return s;
        }
        case RecordType::kMemberPrimitiveTyped:
          s.value = PrimitiveValue(Primitive("primitive type"));
          return s;
        default:
          if (!IsObjectRecord(t)) {
            Fail(at, RecordTypeName(t) + " record where a value was expected");
          }
          // An inline object becomes a reference to its id, so users of the message see inline and
          // referenced objects alike.
          s.value.kind = Value::Kind::kReference;
          s.value.idRef = ReadObject(t, at);
          return s;
      }
    }
  }

  std::span<const std::uint8_t> in_;
  // Offset of the next unread byte.
  std::size_t pos_ = 0;
  const MemberTypeResolver& resolver_;
  int depth_ = 0;
  Message msg_;
  // From the object id that introduced a layout to its index in msg_.classes.
  std::unordered_map<std::int32_t, std::size_t> metadataById_;
};

}  // namespace

std::string RecordTypeName(std::uint8_t type) {
  // Indexed by the record type byte, so the order must follow the format's numbering.
  static constexpr std::string_view kNames[] = {
      "SerializedStreamHeader",
      "ClassWithId",
      "SystemClassWithMembers",
      "ClassWithMembers",
      "SystemClassWithMembersAndTypes",
      "ClassWithMembersAndTypes",
      "BinaryObjectString",
      "BinaryArray",
      "MemberPrimitiveTyped",
      "MemberReference",
      "ObjectNull",
      "MessageEnd",
      "BinaryLibrary",
      "ObjectNullMultiple256",
      "ObjectNullMultiple",
      "ArraySinglePrimitive",
      "ArraySingleObject",
      "ArraySingleString",
  };
  if (type < std::size(kNames)) return std::string(kNames[type]);
  char unknown[40];
  std::snprintf(unknown, sizeof unknown, "unknown record type 0x%02x", type);
  return unknown;
}

std::string_view PrimitiveTypeName(PrimitiveType type) {
  // Indexed by the primitive type code; the question marks hold the places of the unassigned codes
  // 0 and 4.
  static constexpr std::string_view kNames[] = {
      "?",      "Boolean", "Byte",   "Char",  "?",      "Decimal",  "Double",
      "Int16",  "Int32",   "Int64",  "SByte", "Single", "TimeSpan", "DateTime",
      "UInt16", "UInt32",  "UInt64", "Null",  "String",
  };
  const auto v = static_cast<std::uint8_t>(type);
  return v < std::size(kNames) ? kNames[v] : "?";
}

// Makes text from the file printable for messages: a newline byte comes out as \x0a, and quotes
// and backslashes are escaped too, so the closing quote is unmistakable. The cut counts bytes and
// may split a UTF-8 character, but those bytes are escaped one by one anyway. A 100-byte name ends
// with a note of 20 more bytes.
std::string Quote(std::string_view text) {
  // A fuzzed or broken file can hold a name of megabytes; its start is enough to find it.
  constexpr std::size_t kShown = 80;
  const std::size_t cut = std::min(text.size(), kShown);
  std::string out = "'";
  for (char c : text.substr(0, cut)) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7F || c == '\'' || c == '\\') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", b);
      out += buf;
    } else {
      out += c;
    }
  }
  out += '\'';
  if (cut < text.size()) out += " (and " + std::to_string(text.size() - cut) + " more bytes)";
  return out;
}

// The parser is a temporary that lives only for this call, so borrowing both arguments is enough.
Message ReadMessage(std::span<const std::uint8_t> bytes, const MemberTypeResolver& resolver) {
  return Parser(bytes, resolver).Run();
}

}  // namespace nrbf
