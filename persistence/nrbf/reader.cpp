// The MS-NRBF reader: records into a Graph, with every length and id checked.
#include "persistence/nrbf/reader.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace nrbf {
namespace {

// Parses the stream in one forward pass and links references afterwards. The record loop creates
// each object, registers its id, reserves its values and queues a frame; the open frames are
// filled before the next top-level record is read. Every read moves the shared cursor pos_.
// References may point forward, so they are noted on the way and resolved after the end record. A
// failing step stores an error and returns false, which ends the read without a partial graph. A
// Parser serves one Run, since the graph is moved out at the end.
std::string At(std::size_t offset) { return "at byte " + std::to_string(offset) + ": "; }

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
// Each byte is widened to unsigned before its shift, because p[3] << 24 as an int would reach the
// sign bit. Bytes 2C 01 00 00 give 300.
std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
// The high half is widened first, since shifting a 32-bit value by 32 is undefined.
std::uint64_t Le64(const std::uint8_t* p) { return Le32(p) | std::uint64_t{Le32(p + 4)} << 32; }

// Object ids to object indices. The platform's writers number objects densely from 1 (and
// in-place values densely from -1), so small ids live in two flat tables; others, which only
// odd or hostile files use, in a hash map.
class IdTable {
public:
    // The largest index marks a free slot, so it can't stand for an object.
    static constexpr ObjectIndex kNone = ~ObjectIndex{0};

    // Ids below `dense` in magnitude go to the flat tables, which grow as far as they are used.
    explicit IdTable(std::size_t dense) : dense_(dense) {}

    // False when the id is taken.
    bool Insert(std::int32_t id, ObjectIndex index) {
        const std::uint64_t magnitude = Magnitude(id);
        // Find must route an id by this same test, or it would search the wrong table.
        if (magnitude >= dense_) return other_.emplace(id, index).second;
        auto& table = id < 0 ? negative_ : positive_;
        if (magnitude >= table.size()) {
            // Growing to twice the id keeps the cost of ascending ids low, and the new slots are
            // marked free. A first id of 1 gives 64 slots, a first id of 100 gives 200, and the
            // size stops at dense_.
            table.resize(std::min<std::size_t>(dense_, std::max<std::size_t>(64, 2 * magnitude)), kNone);
        }
        ObjectIndex& slot = table[static_cast<std::size_t>(magnitude)];
        // The slot is left as it was, so the first object to use an id keeps it.
        if (slot != kNone) return false;
        slot = index;
        return true;
    }
    // Gives kNone for an id that is not in the hash map, lies past the end of its flat table, or
    // falls on a free slot there.
    ObjectIndex Find(std::int32_t id) const {
        const std::uint64_t magnitude = Magnitude(id);
        if (magnitude >= dense_) {
            auto it = other_.find(id);
            return it == other_.end() ? kNone : it->second;
        }
        const auto& table = id < 0 ? negative_ : positive_;
        return magnitude < table.size() ? table[static_cast<std::size_t>(magnitude)] : kNone;
    }

private:
    // Widened before negation, because the lowest 32-bit id, -2147483648, has no positive
    // counterpart in 32 bits.
    static std::uint64_t Magnitude(std::int32_t id) {
        return id < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(id)) : static_cast<std::uint64_t>(id);
    }

    std::size_t dense_;
    std::vector<ObjectIndex> positive_;
    std::vector<ObjectIndex> negative_;
    std::unordered_map<std::int32_t, ObjectIndex> other_;
};

class Parser {
public:
    // The input and options are held by view and reference, so both must outlive the parser. An
    // object record spends at least five bytes on its code and id, so ids numbered without gaps
    // from 1 stay under size / 4 + 16 and land in the flat tables, up to the cap of 1 << 20. An
    // input of 4000 bytes sets the limit at 1016.
    Parser(std::span<const std::uint8_t> bytes, const ReadOptions& options)
        : in_(bytes),
          options_(options),
          objects_(std::min<std::size_t>(bytes.size() / 4 + 16, 1u << 20)),
          valueAllowance_(bytes.size() + (1u << 20)) {
        // A save averages about thirty bytes per object and four per value.
        graph_.objects.reserve(bytes.size() / 24);
        // Resized rather than reserved, because slots are written by index; usedValues_ tells how
        // many are taken.
        graph_.values.resize(bytes.size() / 4 + 16);
        references_.reserve(bytes.size() / 24);
    }

    Result<Graph> Run(std::size_t* consumed);

private:
    // What is being filled: the members of a class object or the elements of an array.
    struct Frame {
        ObjectIndex object;
        // The slot to read next; equal to count once the object is complete.
        std::uint32_t next;
        std::uint32_t count;
    };
    // Names its slot by owner and position rather than by pointer, since the value table may move
    // before the reference is resolved. The offset is kept for the error message.
    struct PendingReference {
        ObjectIndex owner;
        std::uint32_t slot;
        std::int32_t id;
        std::size_t offset;
    };

    // Keeps the first error and ignores later ones. It returns false so that a caller can report
    // and leave in one statement.
    [[gnu::noinline, gnu::cold]] bool Fail(ErrorCode code, std::size_t offset, const std::string& what) {
        if (!error_) error_ = Error{code, At(offset) + what};
        return false;
    }
    [[gnu::noinline, gnu::cold]] bool Truncated(const char* what) {
        return Fail(ErrorCode::Truncated, pos_, std::string("the file ends inside ") + what);
    }
    // Reads move pos_ only after a check against this, so it can't pass the end and the
    // subtraction can't wrap.
    std::size_t remaining() const { return in_.size() - pos_; }
    // Compares the count with what is left instead of adding it to pos_, so a huge count can't
    // wrap around the test. It consumes nothing.
    bool Need(std::uint64_t n, const char* what) {
        if (n <= remaining()) [[likely]] return true;
        return Truncated(what);
    }

    bool U8(std::uint8_t& v, const char* what);
    bool I32(std::int32_t& v, const char* what);
    bool Length(std::int32_t& v, const char* what);
    bool String(std::string& s, const char* what);
    bool Raw(PrimitiveType type, Value& v);
    bool RawRare(PrimitiveType type, Value& v);
    bool RawElements(PrimitiveType type, std::span<Value> out);
    bool Utf8Char(std::uint64_t& codePoint);
    bool PrimitiveCode(PrimitiveType& type);

    bool Header();
    bool Library();
    bool ClassRecord(std::uint8_t code, ObjectIndex& made);
    bool MemberTypes(std::size_t count, std::vector<MemberType>& types);
    bool ClassTypeInfo(MemberType& type);
    bool ArrayRecord(std::uint8_t code, ObjectIndex& made);
    bool StringRecord(ObjectIndex& made);
    bool ObjectRecord(std::uint8_t code, bool inPlace, ObjectIndex& made);
    bool Register(std::int32_t id, ObjectIndex index, std::size_t offset);
    ObjectIndex NewObject(ObjectKind kind, std::int32_t id);
    bool Allot(ObjectIndex object, std::uint32_t count, bool queue, std::size_t at);

    bool FillFrames();
    bool SlotValue(Frame& frame);
    bool Resolve();
    bool CheckInPlaceCycles();

    void ApplyKnownTypes(ClassInfo& info) const;

    std::span<const std::uint8_t> in_;
    const ReadOptions& options_;
    std::size_t pos_ = 0;
    std::optional<Error> error_;
    Graph graph_;
    IdTable objects_;
    // Maps the file's own library ids to positions in graph_.libraries.
    std::unordered_map<std::int32_t, std::uint32_t> libraries_;
    std::vector<PendingReference> references_;
    // Used as a stack: the last frame belongs to the innermost object, whose values come next in
    // the input.
    std::vector<Frame> frames_;
    std::int32_t rootId_ = 0;
    // Members and elements the reader may still allot. Each takes a byte of input at least,
    // except inside a run of nulls, so one per byte plus a million for such runs is more than
    // any real file needs, and bounds what a short hostile file can make the reader allocate
    // (claimed lengths count when claimed, so nested claims cannot multiply).
    std::uint64_t valueAllowance_;
    std::size_t usedValues_ = 0;  // of graph_.values
};

bool Parser::U8(std::uint8_t& v, const char* what) {
    if (!Need(1, what)) return false;
    v = in_[pos_++];
    return true;
}

bool Parser::I32(std::int32_t& v, const char* what) {
    if (!Need(4, what)) return false;
    v = static_cast<std::int32_t>(Le32(in_.data() + pos_));
    pos_ += 4;
    return true;
}

bool Parser::Length(std::int32_t& v, const char* what) {
    // Taken before the read, so the error points at the length field and not past it.
    std::size_t at = pos_;
    if (!I32(v, what)) return false;
    if (v < 0) return Fail(ErrorCode::BadLength, at, std::string("negative length in ") + what);
    return true;
}

// A length-prefixed string: the byte count in 7-bit groups (at most five, below 2^31),
// then that many bytes of UTF-8, kept as they are.
bool Parser::String(std::string& s, const char* what) {
    std::size_t at = pos_;
    std::uint32_t length = 0;
    // The lowest group comes first and a set top bit announces another. Bytes AC 02 give 0x2C + (2
    // << 7) = 300.
    for (int i = 0;; ++i) {
        std::uint8_t b;
        if (!U8(b, what)) return false;
        // Four groups have filled 28 bits, so the fifth byte may add three more. The mask also
        // refuses its continuation bit, which guarantees that the loop ends here.
        if (i == 4 && (b & 0xF8) != 0) {
            return Fail(ErrorCode::BadString, at, std::string("string length too large in ") + what);
        }
        length |= std::uint32_t{b & 0x7Fu} << (7 * i);
        if ((b & 0x80) == 0) break;
    }
    // Checked before the copy, so a false length can't cause a large allocation.
    if (!Need(length, what)) return false;
    s.assign(reinterpret_cast<const char*>(in_.data() + pos_), length);
    pos_ += length;
    return true;
}

bool Parser::Utf8Char(std::uint64_t& codePoint) {
    std::size_t at = pos_;
    std::uint8_t lead;
    if (!U8(lead, "a Char")) return false;
    // The number of leading one bits gives the count of bytes that follow; a continuation byte or
    // F8 and above can't start a character.
    int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return Fail(ErrorCode::BadString, at, "malformed UTF-8 in a Char");
    // Strips the length marker from the lead byte: the mask is 1F, 0F or 07 for one, two or three
    // further bytes. E2 82 AC leaves 2, then 82 hex, then 20AC hex.
    std::uint64_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        std::uint8_t b;
        if (!U8(b, "a Char")) return false;
        if ((b & 0xC0) != 0x80) return Fail(ErrorCode::BadString, at, "malformed UTF-8 in a Char");
        cp = cp << 6 | (b & 0x3F);
    }
    codePoint = cp;
    return true;
}

bool Parser::PrimitiveCode(PrimitiveType& type) {
    std::size_t at = pos_;
    std::uint8_t code;
    if (!U8(code, "a primitive type code")) return false;
    // Refused here, before the code is cast, so later steps work only with types that can hold a
    // value.
    if (!IsValuePrimitive(code)) {
        return Fail(ErrorCode::UnknownPrimitiveType, at, "unknown primitive type " + std::to_string(code));
    }
    type = static_cast<PrimitiveType>(code);
    return true;
}

// The bits of a fixed-size primitive (see Value).
inline std::uint64_t Decode(PrimitiveType type, const std::uint8_t* p) {
    // Does no bounds check: the caller must have made sure that all bytes of the type are present.
    switch (type) {
    // A nonzero byte becomes 1, so equal truth values also have equal bits.
    case PrimitiveType::Boolean: return p[0] != 0;
    case PrimitiveType::Byte: return p[0];
    // Goes through the signed 8-bit type first, so FF extends to -1 in 64 bits and not to 255.
    // Int16 and Int32 do the same at their own width.
    case PrimitiveType::SByte: return static_cast<std::uint64_t>(std::int64_t{static_cast<std::int8_t>(p[0])});
    case PrimitiveType::Int16: return static_cast<std::uint64_t>(std::int64_t{static_cast<std::int16_t>(Le16(p))});
    case PrimitiveType::UInt16: return Le16(p);
    case PrimitiveType::Int32: return static_cast<std::uint64_t>(std::int64_t{static_cast<std::int32_t>(Le32(p))});
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return Le32(p);
    // The eight-byte types keep their bits as stored, whether integer, double or time.
    default: return Le64(p);
    }
}

inline bool Parser::Raw(PrimitiveType type, Value& v) {
    const auto size = static_cast<std::size_t>(FixedSize(type));
    // One test sends both unusual cases away: a type without a fixed size, and an input too short
    // for one that has it.
    if (size == 0 || remaining() < size) [[unlikely]] {
        return RawRare(type, v);
    }
    v = Value::Primitive(type, Decode(type, in_.data() + pos_));
    pos_ += size;
    return true;
}

// Variable-size primitives, and the end of the input.
bool Parser::RawRare(PrimitiveType type, Value& v) {
    // Set up first, so that the branches below need only fill in the bits.
    v = Value::Primitive(type, 0);
    if (type == PrimitiveType::Char) return Utf8Char(v.bits);
    if (type == PrimitiveType::Decimal) {
        std::string text;
        if (!String(text, "a Decimal")) return false;
        // The index is taken before the push, so it names the place where the text lands.
        v.bits = graph_.texts.size();
        graph_.texts.push_back(std::move(text));
        return true;
    }
    // A fixed-size type gets here from Raw only when too few bytes remain, so this check fails and
    // records the truncation.
    return Need(static_cast<std::uint64_t>(FixedSize(type)), "a primitive value");
}

// An array's bare elements; fixed-size ones were checked against the input as a whole.
bool Parser::RawElements(PrimitiveType type, std::span<Value> out) {
    const auto size = static_cast<std::size_t>(FixedSize(type));
    // Elements without a fixed size are checked one by one as they are read. Decimals add to the
    // texts but not to the values, so the span stays good.
    if (size == 0) {
        for (auto& v : out) {
            if (!RawRare(type, v)) return false;
        }
        return true;
    }
    const std::uint8_t* p = in_.data() + pos_;
    // The cursor moves past the whole block at once, while p walks through it. This relies on the
    // length check in ArrayRecord.
    pos_ += size * out.size();
    auto fill = [&](auto decode) {
        for (auto& v : out) {
            v = Value::Primitive(type, decode(p));
            p += size;
        }
    };
    // The type is chosen once, outside the loop, for the three types listed; the others go through
    // the switch in Decode for each element.
    switch (type) {
    case PrimitiveType::Boolean: fill([](const std::uint8_t* q) -> std::uint64_t { return q[0] != 0; }); break;
    case PrimitiveType::Int32: fill([](const std::uint8_t* q) { return Decode(PrimitiveType::Int32, q); }); break;
    case PrimitiveType::Single: fill([](const std::uint8_t* q) -> std::uint64_t { return Le32(q); }); break;
    default: fill([type](const std::uint8_t* q) { return Decode(type, q); }); break;
    }
    return true;
}

bool Parser::Header() {
    std::uint8_t code;
    if (pos_ == in_.size()) return Fail(ErrorCode::Truncated, 0, "the file is empty");
    if (!U8(code, "the header")) return false;
    // Tested before the other fields are read, so input of some other format is reported as such
    // and not as a truncated header.
    if (code != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
        return Fail(ErrorCode::BadHeader, 0, "not an MS-NRBF stream (no serialization header)");
    }
    std::int32_t headerId, major, minor;
    if (!I32(rootId_, "the header") || !I32(headerId, "the header") || !I32(major, "the header") ||
        !I32(minor, "the header")) {
        return false;
    }
    if (major != 1 || minor != 0) {
        // The major version starts at byte 9, after the code byte and the two four-byte ids.
        return Fail(ErrorCode::BadHeader, 9,
                    "unknown format version " + std::to_string(major) + "." + std::to_string(minor));
    }
    return true;
}

bool Parser::Library() {
    std::size_t at = pos_;
    std::int32_t id;
    std::string name;
    if (!I32(id, "a library record") || !String(name, "a library name")) return false;
    // The size before the push is the index the name will get. Library ids have a map of their
    // own, so they may equal object ids.
    if (!libraries_.emplace(id, static_cast<std::uint32_t>(graph_.libraries.size())).second) {
        return Fail(ErrorCode::DuplicateId, at, "two libraries with id " + std::to_string(id));
    }
    graph_.libraries.push_back(std::move(name));
    return true;
}

// The object starts without values. This may move the object table, so references to objects taken
// earlier must not be used afterwards.
ObjectIndex Parser::NewObject(ObjectKind kind, std::int32_t id) {
    Object& o = graph_.objects.emplace_back();
    o.kind = kind;
    o.id = id;
    return static_cast<ObjectIndex>(graph_.objects.size() - 1);
}

// An object is registered before its members are read, so a record nested inside it can already
// name it as class metadata.
bool Parser::Register(std::int32_t id, ObjectIndex index, std::size_t offset) {
    if (objects_.Insert(id, index)) return true;
    return Fail(ErrorCode::DuplicateId, offset, "two objects with id " + std::to_string(id));
}

// Gives the object `count` null values, drawn from the allowance, and queues them to be read.
bool Parser::Allot(ObjectIndex object, std::uint32_t count, bool queue, std::size_t at) {
    // Checked before anything grows. With 1000 bytes of input the allowance is 1,049,576, so after
    // a claim of 600,000 values a second such claim is refused, as only 449,576 remain.
    if (count > valueAllowance_) {
        return Fail(ErrorCode::BadLength, at,
                    "object " + std::to_string(graph_.objects[object].id) + " claims " + std::to_string(count) +
                        " values, more than the rest of the file can hold");
    }
    valueAllowance_ -= count;
    Object& o = graph_.objects[object];
    o.first = static_cast<std::uint32_t>(usedValues_);
    o.count = count;
    // The table grows in large steps and is cut to size at the end.
    usedValues_ += count;
    // Growth at least doubles the table and fills it with nulls. It may move the values, so no
    // span or reference into them can be kept across this call.
    if (usedValues_ > graph_.values.size()) graph_.values.resize(std::max(usedValues_, 2 * graph_.values.size()));
    // An empty object needs no frame. Otherwise the new frame goes on top and is filled before the
    // object that contains it continues.
    if (queue && count > 0) frames_.push_back({object, 0, count});
    return true;
}

bool Parser::ClassTypeInfo(MemberType& type) {
    std::size_t at = pos_;
    std::int32_t libraryId;
    if (!String(type.className, "a member's class name") || !I32(libraryId, "a member's class library")) {
        return false;
    }
    // A library must be defined earlier in the input than the class that names it; there is no
    // later lookup as there is for object references.
    auto it = libraries_.find(libraryId);
    if (it == libraries_.end()) {
        return Fail(ErrorCode::MissingLibrary, at,
                    "class " + type.className + " names library " + std::to_string(libraryId) +
                        ", which no record defines");
    }
    type.library = it->second;
    return true;
}

bool Parser::MemberTypes(std::size_t count, std::vector<MemberType>& types) {
    types.resize(count);
    for (auto& t : types) {
        std::size_t at = pos_;
        std::uint8_t code;
        if (!U8(code, "member types")) return false;
        // PrimitiveArray is the highest code, so one comparison covers the range.
        if (code > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
            return Fail(ErrorCode::UnknownBinaryType, at, "unknown member type " + std::to_string(code));
        }
        t.binaryType = static_cast<BinaryType>(code);
    }
    // A second pass, because the input holds all the type codes first and then the details of
    // those that have any. For an Int32 and a String member, that is two codes followed by one
    // primitive code.
    for (auto& t : types) {
        switch (t.binaryType) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            if (!PrimitiveCode(t.primitive)) return false;
            break;
        case BinaryType::SystemClass:
            if (!String(t.className, "a member's class name")) return false;
            break;
        case BinaryType::Class:
            if (!ClassTypeInfo(t)) return false;
            break;
        default: break;
        }
    }
    return true;
}

bool Parser::ClassRecord(std::uint8_t code, ObjectIndex& made) {
    // The caller has already read the code byte, so the record began one byte back.
    std::size_t at = pos_ - 1;
    auto type = static_cast<RecordType>(code);
    std::int32_t id;
    if (!I32(id, "a class record")) return false;
    if (type == RecordType::ClassWithId) {
        std::int32_t metadataId;
        if (!I32(metadataId, "a class record")) return false;
        // Only objects already read are found, so metadata can't lie ahead. The id may also name
        // an object that itself borrowed its class, since that one holds the same class index.
        ObjectIndex described = objects_.Find(metadataId);
        if (described == IdTable::kNone || graph_.objects[described].kind != ObjectKind::Class) {
            return Fail(ErrorCode::MissingClass, at,
                        "object " + std::to_string(id) + " points at class metadata " +
                            std::to_string(metadataId) + ", which no earlier record holds");
        }
        std::uint32_t classIndex = graph_.objects[described].info;
        auto members = static_cast<std::uint32_t>(graph_.classes[classIndex].memberNames.size());
        // A member value takes at least one byte, so this is certain to fail; calling Need records
        // the truncation.
        if (members > remaining()) return Need(members, "an object's members");
        made = NewObject(ObjectKind::Class, id);
        graph_.objects[made].info = classIndex;
        // The class index is set before this point because FillFrames uses it to find the member
        // types. Registering comes first, so a duplicate id is refused before values are claimed.
        return Register(id, made, at) && Allot(made, members, true, at);
    }

    ClassInfo info;
    std::int32_t count;
    if (!String(info.name, "a class name") || !Length(count, "a member count")) return false;
    // Every member name and every member value takes at least one byte.
    if (2 * static_cast<std::uint64_t>(count) > remaining()) {
        // The test allows for two bytes per member: 10 members with 19 bytes left are refused. It
        // can count a byte per value because SlotValue does not accept runs of nulls in a class.
        return Fail(ErrorCode::BadLength, at,
                    "class " + info.name + " claims " + std::to_string(count) +
                        " members, more than the rest of the file holds");
    }
    info.memberNames.resize(static_cast<std::size_t>(count));
    for (auto& name : info.memberNames) {
        if (!String(name, "a member name")) return false;
    }
    bool typed = type == RecordType::ClassWithMembersAndTypes || type == RecordType::SystemClassWithMembersAndTypes;
    info.hasTypes = typed;
    if (typed && !MemberTypes(info.memberNames.size(), info.memberTypes)) return false;
    // Without types in the record, bare primitives can't be told from records unless the options
    // describe the class.
    if (!typed) ApplyKnownTypes(info);
    if (type == RecordType::ClassWithMembersAndTypes || type == RecordType::ClassWithMembers) {
        std::size_t libAt = pos_;
        std::int32_t libraryId;
        if (!I32(libraryId, "a class record")) return false;
        auto it = libraries_.find(libraryId);
        if (it == libraries_.end()) {
            return Fail(ErrorCode::MissingLibrary, libAt,
                        "class " + info.name + " names library " + std::to_string(libraryId) +
                            ", which no record defines");
        }
        info.library = it->second;
    }
    // Names, types and the library id have used up input since the first check, so the values are
    // checked again against what is left.
    if (!Need(static_cast<std::uint64_t>(count), "an object's members")) return false;
    // The description is moved into the graph, so from here on the class is reached by its index.
    std::uint32_t classIndex = graph_.AddClass(std::move(info));
    made = NewObject(ObjectKind::Class, id);
    graph_.objects[made].info = classIndex;
    return Register(id, made, at) && Allot(made, static_cast<std::uint32_t>(count), true, at);
}

// Fills in member types for a class whose record has none. If no known class has its name,
// memberTypes stays empty, and FillFrames then reads every member as a record.
void Parser::ApplyKnownTypes(ClassInfo& info) const {
    for (const auto& known : options_.knownClasses) {
        if (known.name != info.name) continue;
        // Members start as Object, which means a record in the input; those listed for the class
        // are then switched to bare primitives.
        info.memberTypes.assign(info.memberNames.size(), MemberType::Of(BinaryType::Object));
        for (std::size_t i = 0; i < info.memberNames.size(); ++i) {
            for (const auto& [member, type] : known.primitiveMembers) {
                if (member == info.memberNames[i]) info.memberTypes[i] = MemberType::Primitive(type);
            }
        }
        return;
    }
}

bool Parser::ArrayRecord(std::uint8_t code, ObjectIndex& made) {
    std::size_t at = pos_ - 1;
    auto type = static_cast<RecordType>(code);
    std::int32_t id, length;
    // These defaults describe an object[]; the branches below change them for the other array
    // records.
    MemberType element = MemberType::Of(BinaryType::Object);
    ArrayKind kind = ArrayKind::SingleObject;
    if (!I32(id, "an array record")) return false;
    if (type == RecordType::BinaryArray) {
        kind = ArrayKind::Binary;
        std::uint8_t shape;
        std::int32_t rank;
        if (!U8(shape, "an array record") || !I32(rank, "an array record")) return false;
        // Refused before the length is read, because other shapes and ranks lay out their lengths
        // differently.
        if (shape != 0 || rank != 1) {
            return Fail(ErrorCode::UnsupportedArray, at,
                        "array " + std::to_string(id) + " is not a plain single-dimension array (shape " +
                            std::to_string(shape) + ", rank " + std::to_string(rank) + ")");
        }
        if (!Length(length, "an array length")) return false;
        std::vector<MemberType> one;
        if (!MemberTypes(1, one)) return false;
        element = std::move(one[0]);
    } else {
        if (!Length(length, "an array length")) return false;
        if (type == RecordType::ArraySinglePrimitive) {
            kind = ArrayKind::SinglePrimitive;
            element.binaryType = BinaryType::Primitive;
            if (!PrimitiveCode(element.primitive)) return false;
        } else if (type == RecordType::ArraySingleString) {
            kind = ArrayKind::SingleString;
            element.binaryType = BinaryType::String;
        }
    }

    // Primitive elements are bare values of known size; the rest are records, of at least
    // one byte each except within a run of nulls (which the value allowance bounds).
    if (element.binaryType == BinaryType::Primitive) {
        // A type without a fixed size counts as one byte per element, the least it can take.
        int size = FixedSize(element.primitive);
        // Multiplied in 64 bits: 2^30 Int64 elements need 2^33 bytes, which would wrap to 0 in 32.
        auto bytes = static_cast<std::uint64_t>(length) * static_cast<std::uint64_t>(size > 0 ? size : 1);
        if (bytes > remaining()) {
            return Fail(ErrorCode::BadLength, at,
                        "array " + std::to_string(id) + " of " + std::to_string(length) +
                            " elements is longer than the rest of the file");
        }
    }
    made = NewObject(ObjectKind::Array, id);
    // Worked out before element may be moved into the graph.
    const bool records = element.binaryType != BinaryType::Primitive;
    {
        Object& o = graph_.objects[made];
        o.arrayKind = kind;
        // Set for bare elements only, since a nonzero primitive is what marks the array as holding
        // them.
        if (!records) o.primitive = element.primitive;
        if (kind == ArrayKind::Binary) {
            o.info = static_cast<std::uint32_t>(graph_.elementTypes.size());
            graph_.elementTypes.push_back(std::move(element));
        }
    }
    // An array of records is queued for FillFrames. One of bare elements is not, because they
    // follow directly and are read below.
    if (!Register(id, made, at) || !Allot(made, static_cast<std::uint32_t>(length), records, at)) return false;
    if (records) return true;
    // The span is taken after Allot, which may have moved the value table.
    return RawElements(graph_.objects[made].primitive, graph_.Values(made));
}

bool Parser::StringRecord(ObjectIndex& made) {
    std::size_t at = pos_ - 1;
    std::int32_t id;
    std::string text;
    if (!I32(id, "a string record") || !String(text, "a string record")) return false;
    made = NewObject(ObjectKind::String, id);
    graph_.objects[made].info = static_cast<std::uint32_t>(graph_.texts.size());
    graph_.texts.push_back(std::move(text));
    // A string has no values to fill, so nothing is allotted or queued.
    return Register(id, made, at);
}

bool Parser::ObjectRecord(std::uint8_t code, bool inPlace, ObjectIndex& made) {
    switch (static_cast<RecordType>(code)) {
    case RecordType::ClassWithId:
    case RecordType::SystemClassWithMembers:
    case RecordType::ClassWithMembers:
    case RecordType::SystemClassWithMembersAndTypes:
    case RecordType::ClassWithMembersAndTypes:
        if (!ClassRecord(code, made)) return false;
        // Only class instances take the flag. An array or string written inside a slot stays an
        // ordinary shared object.
        graph_.objects[made].inPlace = inPlace;
        return true;
    case RecordType::BinaryArray:
    case RecordType::ArraySinglePrimitive:
    case RecordType::ArraySingleObject:
    case RecordType::ArraySingleString: return ArrayRecord(code, made);
    case RecordType::BinaryObjectString: return StringRecord(made);
    default: break;
    }
    return false;  // callers only pass the codes above
}

// Must accept the same codes as ObjectRecord handles. One accepted here but missing there would
// return false with no error stored, and Run would then read an empty error_.
bool IsObjectRecord(std::uint8_t code) {
    switch (static_cast<RecordType>(code)) {
    case RecordType::ClassWithId:
    case RecordType::SystemClassWithMembers:
    case RecordType::ClassWithMembers:
    case RecordType::SystemClassWithMembersAndTypes:
    case RecordType::ClassWithMembersAndTypes:
    case RecordType::BinaryObjectString:
    case RecordType::BinaryArray:
    case RecordType::ArraySinglePrimitive:
    case RecordType::ArraySingleObject:
    case RecordType::ArraySingleString: return true;
    default: return false;
    }
}

// Decides only which error is reported. It relies on ArraySingleString having the highest code, so
// MethodCall (21) and MethodReturn (22) are reported as unknown.
bool IsKnownRecord(std::uint8_t code) { return code <= static_cast<std::uint8_t>(RecordType::ArraySingleString); }

// Fills the slots of every open object, innermost first. Objects written in place push
// their own frame on top, so nesting costs heap, not stack.
bool Parser::FillFrames() {
    // A stack fits the input, where the content of a nested object comes before the rest of its
    // owner. An array with an object in its first slot is paused, the object is filled, and the
    // array resumes at slot 1.
    while (!frames_.empty()) {
        Frame& top = frames_.back();
        Object& o = graph_.objects[top.object];
        if (o.kind == ObjectKind::Class) {
            // Members typed as primitives are bare values: read them in one go.
            const auto& types = graph_.classes[o.info].memberTypes;
            // Stops at the first member that is a record. Raw adds neither objects, values nor
            // frames, so the references held here stay good through the loop.
            while (top.next < top.count && !types.empty() && types[top.next].binaryType == BinaryType::Primitive) {
                if (!Raw(types[top.next].primitive, graph_.values[o.first + top.next])) return false;
                ++top.next;
            }
        }
        // Tested after the primitives, since they may have filled the last slots.
        if (top.next == top.count) {
            frames_.pop_back();
            continue;
        }
        // May push a frame and so move the stack, which is why top is fetched again on each turn.
        if (!SlotValue(top)) return false;
    }
    return true;
}

// Reads the record that holds the frame's next slot (or, for a run of nulls, several).
bool Parser::SlotValue(Frame& frame) {
    const ObjectIndex owner = frame.object;
    // Advanced before the record is read: a nested object may push a frame, after which this one
    // can't be touched.
    const std::uint32_t slot = frame.next++;
    const std::uint32_t left = frame.count - slot;  // including this slot
    const bool inArray = graph_.objects[owner].kind == ObjectKind::Array;
    // Kept as an index and not a pointer, because reading a nested object may grow the value
    // table. The owner's range itself never changes place within it.
    const std::size_t where = graph_.objects[owner].first + std::size_t{slot};
    auto store = [this, where](Value v) { graph_.values[where] = v; };
    for (;;) {
        std::size_t at = pos_;
        std::uint8_t code;
        if (!U8(code, "an object")) return false;
        switch (static_cast<RecordType>(code)) {
        case RecordType::BinaryLibrary:
            // A library definition may come before the value and does not use up the slot, so the
            // loop goes on to the next record.
            if (!Library()) return false;
            continue;
        case RecordType::ObjectNull: return true;  // values start out null
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple: {
            // Refusing runs in classes keeps true the rule that each member costs at least a byte,
            // on which the size checks in ClassRecord rest.
            if (!inArray) return Fail(ErrorCode::UnexpectedRecord, at, "a run of nulls outside an array");
            std::int32_t count;
            if (code == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)) {
                std::uint8_t small;
                if (!U8(small, "a run of nulls")) return false;
                count = small;
            } else if (!I32(count, "a run of nulls")) {
                return false;
            }
            // A run must fit in this array and skip at least one slot. In an array of 10 at slot
            // 3, 7 elements remain: a run of 7 completes it and a run of 8 is refused.
            if (count < 1 || static_cast<std::uint32_t>(count) > left) {
                return Fail(ErrorCode::BadLength, at,
                            "a run of " + std::to_string(count) + " nulls where " + std::to_string(left) +
                                " elements remain");
            }
            // `frame` may not survive a push, but nothing was pushed since it was taken.
            frame.next = slot + static_cast<std::uint32_t>(count);
            return true;
        }
        case RecordType::MemberReference: {
            std::int32_t id;
            if (!I32(id, "a reference")) return false;
            // Index 0 is a placeholder that Resolve replaces. Storing an object value now means
            // that only the target has to be filled in later.
            store(Value::Object(0));
            references_.push_back({owner, slot, id, at});
            return true;
        }
        case RecordType::MemberPrimitiveTyped: {
            PrimitiveType type;
            Value v{};
            // The value carries its own type code, which is stored with it; it is not compared
            // with the member's declared type.
            if (!PrimitiveCode(type) || !Raw(type, v)) return false;
            store(v);
            return true;
        }
        default: break;
        }
        if (IsObjectRecord(code)) {
            ObjectIndex made;
            if (!ObjectRecord(code, true, made)) return false;
            // The object's own members may still be unread here, but its index is final. Its
            // frame, if it has values, is now on top.
            store(Value::Object(made));
            return true;
        }
        if (IsKnownRecord(code)) {
            return Fail(ErrorCode::UnexpectedRecord, at,
                        std::string(RecordTypeName(code)) + " record inside an object");
        }
        return Fail(ErrorCode::UnknownRecordType, at, "unknown record type " + std::to_string(code));
    }
}

bool Parser::Resolve() {
    // Runs when all ids are registered, so a reference may point backwards, forwards or at its own
    // owner.
    for (const auto& r : references_) {
        ObjectIndex target = objects_.Find(r.id);
        if (target == IdTable::kNone) {
            return Fail(ErrorCode::MissingObject, r.offset,
                        "reference to object " + std::to_string(r.id) + ", which no record defines");
        }
        graph_.values[graph_.objects[r.owner].first + r.slot].object = target;
    }
    // The header gives only an id, so the root may be anywhere in the record list.
    ObjectIndex root = objects_.Find(rootId_);
    if (root == IdTable::kNone) {
        return Fail(ErrorCode::MissingObject, 1,
                    "the root object " + std::to_string(rootId_) + " is not in the file");
    }
    graph_.root = root;
    // Must come after the loop above, since until then references still hold the placeholder
    // index.
    return CheckInPlaceCycles();
}

// Objects written in place are copied wherever they are used, so one that contains itself
// (through references to in-place objects only) has no finite form. Iterative depth-first
// search over the edges into in-place objects.
bool Parser::CheckInPlaceCycles() {
    // New objects have not been visited, open ones are on the current path, and done ones have
    // been searched to the end without meeting a cycle.
    enum : std::uint8_t { kNew, kOpen, kDone };
    std::vector<std::uint8_t> state(graph_.objects.size(), kNew);
    std::vector<std::pair<ObjectIndex, std::size_t>> stack;
    for (ObjectIndex start = 0; start < graph_.objects.size(); ++start) {
        // The search starts from each in-place object not yet visited, because cycles may lie in
        // parts that are not connected.
        if (!graph_.objects[start].inPlace || state[start] != kNew) continue;
        stack.push_back({start, 0});
        state[start] = kOpen;
        while (!stack.empty()) {
            // These are references into the stack, so neither may be used after a push; each turn
            // of the loop takes them afresh.
            auto& [index, next] = stack.back();
            auto values = graph_.Values(index);
            if (next == values.size()) {
                state[index] = kDone;
                stack.pop_back();
                continue;
            }
            const Value& v = values[next++];
            // The position is advanced first, so the search resumes behind this value when it
            // comes back. An ordinary object ends the path, as it is written once and then
            // referred to.
            if (!v.isObject() || !graph_.objects[v.object].inPlace) continue;
            // An open target is on the current path, so following it would never end. If A holds B
            // and B refers to A, A is still open when B's value is examined.
            if (state[v.object] == kOpen) {
                return Fail(ErrorCode::Cycle, 0,
                            "object " + std::to_string(graph_.objects[v.object].id) + " contains itself");
            }
            // A done object is skipped, so two members may share one in-place object without being
            // taken for a cycle, and each object is searched only once.
            if (state[v.object] == kNew) {
                state[v.object] = kOpen;
                stack.push_back({v.object, 0});
            }
        }
    }
    return true;
}

Result<Graph> Parser::Run(std::size_t* consumed) {
    // A false result means that Fail has run, so error_ holds a value wherever it is read in this
    // function.
    if (!Header()) return *error_;
    for (;;) {
        std::size_t at = pos_;
        std::uint8_t code;
        // Running out of input between records is an error too: only the end record completes a
        // stream.
        if (!U8(code, "the record list (no message end)")) return *error_;
        if (code == static_cast<std::uint8_t>(RecordType::MessageEnd)) break;
        if (code == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
            if (!Library()) return *error_;
            continue;
        }
        if (IsObjectRecord(code)) {
            ObjectIndex made;
            // Top-level objects are not in place. Their content follows directly, so the frames
            // must be emptied before the next code is read as a top-level record.
            if (!ObjectRecord(code, false, made) || !FillFrames()) return *error_;
            continue;
        }
        if (IsKnownRecord(code)) {
            Fail(ErrorCode::UnexpectedRecord, at, std::string(RecordTypeName(code)) + " record outside an object");
        } else {
            Fail(ErrorCode::UnknownRecordType, at, "unknown record type " + std::to_string(code));
        }
        return *error_;
    }
    // Drops the spare slots, so the graph ends up with exactly the values its objects own.
    graph_.values.resize(usedValues_);
    if (!Resolve()) return *error_;
    // Written on success only. It counts the bytes through the end record; anything after that is
    // not examined.
    if (consumed) *consumed = pos_;
    // A member is not moved implicitly on return, so without the explicit move the whole graph
    // would be copied.
    return std::move(graph_);
}

}  // namespace

// The parser lives only for this call, so the input and options need to last no longer than that;
// the returned graph owns its data.
Result<Graph> Read(std::span<const std::uint8_t> bytes, const ReadOptions& options, std::size_t* consumed) {
    return Parser(bytes, options).Run(consumed);
}

}  // namespace nrbf
