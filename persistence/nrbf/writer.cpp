// The MS-NRBF writer.
#include "persistence/nrbf/writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>
#include <string>

namespace nrbf {
namespace {

// Turns a graph into bytes front to back, never going back to patch what is written. Run writes
// the header, then takes objects from queue_; Open writes an object's first record and pushes a
// frame, and the frame's slots are drained before the next object is taken. A slot holding an
// in-place object pushes another frame, so that object is written inside its owner, while other
// objects met for the first time go to the queue, except strings, written on the spot. Ids come
// from counter_, so the order of calls decides the numbers. Run moves the buffer out, so an
// emitter serves one run.
class Emitter {
public:
    explicit Emitter(const Graph& graph)
        : graph_(graph),
          ids_(graph.objects.size(), 0),
          classIds_(graph.classes.size(), 0),
          libraryIds_(graph.libraries.size(), 0) {
        // A first guess at the size: a reference, for example, takes 5 bytes, a type byte and a
        // 4-byte id. Room makes up for a guess that is too low.
        out_.resize(graph.values.size() * 5 + graph.objects.size() * 16 + 256);
    }

    std::vector<std::uint8_t> Run();

private:
    struct Frame {
        ObjectIndex object;
        std::size_t next;
    };

    // Room for n more bytes at out_[size_]. out_ grows in large steps and is cut to size
    // at the end.
    std::uint8_t* Room(std::size_t n) {
        // Growing may move the buffer, so a pointer from Room holds only until the next call. Room
        // leaves size_ alone; the caller advances it by what it wrote.
        if (size_ + n > out_.size()) out_.resize(std::max(2 * out_.size(), size_ + n));
        return out_.data() + size_;
    }
    // The low `bytes` bytes of v, least significant first: one 8-byte store, of which the
    // bytes past `bytes` are overwritten by what follows.
    void Le(std::uint64_t v, int bytes) {
        // Asks for 8 even when fewer count, as the store always touches 8. I32(1) stores 01 and
        // seven zeros but advances by 4; the surplus is overwritten or cut off at the end.
        std::uint8_t* p = Room(8);
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(p, &v, 8);
        } else {
            for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
        size_ += static_cast<std::size_t>(bytes);
    }
    void U8(std::uint8_t v) {
        *Room(1) = v;
        ++size_;
    }
    void U8(RecordType t) { U8(static_cast<std::uint8_t>(t)); }
    void I32(std::int32_t v) { Le(static_cast<std::uint32_t>(v), 4); }
    void String(const std::string& s);
    void Raw(PrimitiveType type, const Value& v);
    void RawRare(PrimitiveType type, const Value& v);

    void Library(std::uint32_t library);
    void ClassLibraries(const ClassInfo& c);
    void MemberTypeCodes(std::span<const MemberType> types);
    void ClassHeader(ObjectIndex object, std::int32_t id);
    void ArrayHeader(ObjectIndex object, std::int32_t id);
    void Open(ObjectIndex object, std::int32_t id);
    void Reference(const Value& v);
    void NextSlot(Frame& frame);

    const Graph& graph_;
    std::vector<std::uint8_t> out_;
    std::size_t size_ = 0;
    // The last value handed out. It is incremented before use, so no id is 0, and 0 can mean "none
    // yet" in the three id tables.
    std::int32_t counter_ = 0;
    // The object whose id was looked up last: when referenced, and when taken from the
    // queue to be written. In-place values and libraries take the next value without a
    // lookup.
    static constexpr ObjectIndex kNoObject = ~ObjectIndex{0};
    ObjectIndex lastLookup_ = kNoObject;
    std::vector<std::int32_t> ids_;         // per object: its id once referenced
    // Negative when the first object of the class was an in-place one.
    std::vector<std::int32_t> classIds_;    // per class: the object that carried its metadata
    std::vector<std::int32_t> libraryIds_;  // per library: its id once written
    std::vector<ObjectIndex> queue_;  // objects referenced and not yet written, from queueHead_
    std::size_t queueHead_ = 0;
    std::vector<Frame> frames_;
};

// The length is in bytes, seven bits at a time, lowest first, with the high bit set while more
// follow: 300 gives AC 02. The loop body runs once even for an empty string, which is a single 0
// byte.
void Emitter::String(const std::string& s) {
    auto n = static_cast<std::uint32_t>(s.size());
    do {
        std::uint8_t b = n & 0x7F;
        n >>= 7;
        U8(n ? static_cast<std::uint8_t>(b | 0x80) : b);
    } while (n);
    std::copy(s.begin(), s.end(), Room(s.size()));
    size_ += s.size();
}

inline void Emitter::Raw(PrimitiveType type, const Value& v) {
    if (int size = FixedSize(type); size > 0) [[likely]] {
        Le(v.bits, size);
        return;
    }
    RawRare(type, v);
}

// The variable-size primitives: a Decimal's text, a Char in UTF-8.
void Emitter::RawRare(PrimitiveType type, const Value& v) {
    if (type == PrimitiveType::Decimal) {
        // For a Decimal, bits is an index into the graph's texts, not the number; an index out of
        // range is written as "0".
        String(v.bits < graph_.texts.size() ? graph_.texts[v.bits] : std::string("0"));
        return;
    }
    if (type == PrimitiveType::Char) {
        auto cp = static_cast<std::uint32_t>(v.bits);
        // One to four bytes by size of the code point: 0xE9 becomes C3 A9, and 0x20AC becomes E2
        // 82 AC.
        if (cp < 0x80) {
            U8(static_cast<std::uint8_t>(cp));
        } else if (cp < 0x800) {
            U8(static_cast<std::uint8_t>(0xC0 | cp >> 6));
            U8(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            U8(static_cast<std::uint8_t>(0xE0 | cp >> 12));
            U8(static_cast<std::uint8_t>(0x80 | (cp >> 6 & 0x3F)));
            U8(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
        } else {
            U8(static_cast<std::uint8_t>(0xF0 | (cp >> 18 & 0x07)));
            U8(static_cast<std::uint8_t>(0x80 | (cp >> 12 & 0x3F)));
            U8(static_cast<std::uint8_t>(0x80 | (cp >> 6 & 0x3F)));
            U8(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
        }
    }
}

// Does nothing for a library already written. It emits a whole record, so it must be called before
// the first byte of the record that needs the library's id.
void Emitter::Library(std::uint32_t library) {
    if (libraryIds_[library] != 0) return;
    libraryIds_[library] = ++counter_;
    U8(RecordType::BinaryLibrary);
    I32(libraryIds_[library]);
    String(graph_.libraries[library]);
}

// MemberTypeCodes and ClassHeader only look ids up in libraryIds_; a library not written by then
// would appear there as 0.
void Emitter::ClassLibraries(const ClassInfo& c) {
    if (c.library) Library(*c.library);
    for (const auto& t : c.memberTypes) {
        if (t.binaryType == BinaryType::Class) Library(t.library);
    }
}

void Emitter::MemberTypeCodes(std::span<const MemberType> types) {
    // All the type codes come first, then the extra data of those types that have some. For a
    // Primitive followed by a SystemClass that is code, code, primitive type, class name.
    for (const auto& t : types) U8(static_cast<std::uint8_t>(t.binaryType));
    for (const auto& t : types) {
        switch (t.binaryType) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: U8(static_cast<std::uint8_t>(t.primitive)); break;
        case BinaryType::SystemClass: String(t.className); break;
        case BinaryType::Class:
            String(t.className);
            I32(libraryIds_[t.library]);
            break;
        default: break;
        }
    }
}

void Emitter::ClassHeader(ObjectIndex object, std::int32_t id) {
    const Object& o = graph_.objects[object];
    const ClassInfo& c = graph_.classes[o.info];
    if (classIds_[o.info] != 0) {
        U8(RecordType::ClassWithId);
        I32(id);
        I32(classIds_[o.info]);
        return;
    }
    // The object already has its id, so its libraries get higher numbers though their records come
    // first: a root with id 1 follows the record of its library, id 2.
    ClassLibraries(c);
    classIds_[o.info] = id;
    if (c.hasTypes) {
        U8(c.library ? RecordType::ClassWithMembersAndTypes : RecordType::SystemClassWithMembersAndTypes);
    } else {
        U8(c.library ? RecordType::ClassWithMembers : RecordType::SystemClassWithMembers);
    }
    I32(id);
    String(c.name);
    I32(static_cast<std::int32_t>(c.memberNames.size()));
    for (const auto& name : c.memberNames) String(name);
    if (c.hasTypes) MemberTypeCodes(c.memberTypes);
    if (c.library) I32(libraryIds_[*c.library]);
}

void Emitter::ArrayHeader(ObjectIndex object, std::int32_t id) {
    const Object& o = graph_.objects[object];
    auto length = static_cast<std::int32_t>(o.count);
    switch (o.arrayKind) {
    case ArrayKind::SinglePrimitive:
        U8(RecordType::ArraySinglePrimitive);
        I32(id);
        I32(length);
        U8(static_cast<std::uint8_t>(o.primitive));
        break;
    case ArrayKind::SingleObject:
    case ArrayKind::SingleString:
        U8(o.arrayKind == ArrayKind::SingleObject ? RecordType::ArraySingleObject : RecordType::ArraySingleString);
        I32(id);
        I32(length);
        break;
    case ArrayKind::Binary:
        // For a Binary array, info indexes elementTypes, while for a class object it indexes
        // classes.
        if (graph_.elementTypes[o.info].binaryType == BinaryType::Class) Library(graph_.elementTypes[o.info].library);
        U8(RecordType::BinaryArray);
        I32(id);
        U8(0);  // a single-dimension array
        // The rank, which is also the number of lengths that follow.
        I32(1);
        I32(length);
        MemberTypeCodes({&graph_.elementTypes[o.info], 1});
        break;
    }
}

// Writes the record that opens an object and queues its members or elements.
void Emitter::Open(ObjectIndex object, std::int32_t id) {
    const Object& o = graph_.objects[object];
    switch (o.kind) {
    case ObjectKind::String:
        U8(RecordType::BinaryObjectString);
        I32(id);
        String(graph_.Text(o));
        // A string is complete in one record and has no slots, so it gets no frame.
        return;
    case ObjectKind::Class: ClassHeader(object, id); break;
    case ObjectKind::Array: ArrayHeader(object, id); break;
    }
    // May reallocate frames_, which invalidates any Frame reference a caller still holds. An
    // object without slots is pushed too, and Run pops it at once.
    frames_.push_back({object, 0});
}

// A member or element that is an object: in place for value types, else by reference.
void Emitter::Reference(const Value& v) {
    const Object& target = graph_.objects[v.object];
    // An in-place object gets no entry in ids_ and leaves lastLookup_ as it was, so each time it
    // is met it is written in full: with the counter at 6, its id is -7.
    if (target.inPlace && target.kind == ObjectKind::Class) {
        Open(v.object, -++counter_);
        return;
    }
    // Must be read before lastLookup_ is overwritten on the next line.
    const bool repeat = lastLookup_ == v.object;
    lastLookup_ = v.object;
    if (ids_[v.object] != 0) {
        // The platform's id generator spends a value on looking up an object it has
        // already numbered, except for the one it looked up last.
        if (!repeat) ++counter_;
        U8(RecordType::MemberReference);
        I32(ids_[v.object]);
        return;
    }
    // The id is set before the object is written, so later references find it. This keeps an
    // object from being queued twice and makes cycles end.
    ids_[v.object] = ++counter_;
    if (target.kind == ObjectKind::String) {
        Open(v.object, ids_[v.object]);
        return;
    }
    U8(RecordType::MemberReference);
    I32(ids_[v.object]);
    queue_.push_back(v.object);
}

void Emitter::NextSlot(Frame& frame) {
    const Object& o = graph_.objects[frame.object];
    // The frame moves on before anything is written, since Reference may push a frame and leave
    // this reference dangling.
    const std::size_t slot = frame.next++;
    const auto values = graph_.Values(o);
    const Value& v = values[slot];
    if (o.kind == ObjectKind::Class) {
        const ClassInfo& c = graph_.classes[o.info];
        if (!c.memberTypes.empty() && c.memberTypes[slot].binaryType == BinaryType::Primitive) {
            Raw(c.memberTypes[slot].primitive, v);
            return;
        }
    } else if (o.hasBareElements()) {
        Raw(o.primitive, v);
        return;
    }
    // No declared primitive type covers this slot, so the value carries its own type byte.
    if (v.kind == Value::Kind::Primitive) {
        U8(RecordType::MemberPrimitiveTyped);
        U8(static_cast<std::uint8_t>(v.type));
        Raw(v.type, v);
        return;
    }
    if (v.isNull()) {
        std::size_t run = 1;
        // Only array elements are gathered into runs; each null member of a class gets its own
        // record.
        if (o.kind == ObjectKind::Array) {
            while (slot + run < values.size() && values[slot + run].isNull()) ++run;
        }
        // Skips the whole run: three nulls from slot 2 on continue at slot 5.
        frame.next = slot + run;
        if (run == 1) {
            U8(RecordType::ObjectNull);
        } else if (run < 256) {
            U8(RecordType::ObjectNullMultiple256);
            U8(static_cast<std::uint8_t>(run));
        } else {
            U8(RecordType::ObjectNullMultiple);
            I32(static_cast<std::int32_t>(run));
        }
        return;
    }
    Reference(v);  // may push a frame: `frame` is not used after
}

std::vector<std::uint8_t> Emitter::Run() {
    U8(RecordType::SerializedStreamHeader);
    I32(1);   // root id
    I32(-1);  // header id
    I32(1);   // format version 1.0
    I32(0);
    if (!graph_.objects.empty()) {
        // Must be the first value taken, so that the root gets the 1 already written in the
        // header.
        ids_[graph_.root] = ++counter_;
        queue_.push_back(graph_.root);
    }
    // The queue grows while it is walked, so it goes by index. An empty graph skips the loop and
    // yields just the header and the message end.
    while (queueHead_ < queue_.size()) {
        ObjectIndex next = queue_[queueHead_++];
        lastLookup_ = next;
        Open(next, ids_[next]);
        while (!frames_.empty()) {
            Frame& top = frames_.back();
            const Object& o = graph_.objects[top.object];
            const auto values = graph_.Values(o);
            // Bare primitives, members or elements, go out in one run.
            if (o.hasBareElements()) {
                for (; top.next < values.size(); ++top.next) Raw(o.primitive, values[top.next]);
            } else if (o.kind == ObjectKind::Class) {
                // Empty when the member types are not known; its primitives then go through
                // NextSlot and carry their type.
                const auto& types = graph_.classes[o.info].memberTypes;
                for (; top.next < values.size() && !types.empty() && types[top.next].binaryType == BinaryType::Primitive;
                     ++top.next) {
                    Raw(types[top.next].primitive, values[top.next]);
                }
            }
            if (top.next >= values.size()) {
                // Returns to the owner of an in-place object, whose frame already points at its
                // next slot.
                frames_.pop_back();
                continue;
            }
            NextSlot(top);
        }
    }
    U8(RecordType::MessageEnd);
    // Drops the spare room, including surplus bytes of the last 8-byte store.
    out_.resize(size_);
    return std::move(out_);
}

}  // namespace

std::vector<std::uint8_t> Write(const Graph& graph) { return Emitter(graph).Run(); }

}  // namespace nrbf
