// The one-pass codec. Both directions follow the platform serializer's order: the root
// object, then the objects it refers to, breadth first, each numbered when first referred
// to; values written in place (enumerations, renovations) take the next number negated;
// the first object of a class carries the class record, the later ones point back to it.
// For the game's records this order depends on nothing but the array lengths, so the
// writer emits it straight from the record and the reader expects it byte by byte.
#include "persistence/one_pass.h"

#include <algorithm>
#include <array>
#include <optional>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "persistence/nrbf/format.h"
#include "persistence/record_fields.h"

namespace save::one_pass {
namespace {

using nrbf::BinaryType;
using nrbf::ErrorCode;
using nrbf::PrimitiveType;
using nrbf::RecordType;

static_assert(std::endian::native == std::endian::little, "values are copied as they lie in memory");

// The ids every file of the game starts with: the root, then its library.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;

constexpr std::uint8_t Code(RecordType t) { return static_cast<std::uint8_t>(t); }

void PutString(std::string& out, std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    do {
        const auto b = static_cast<char>(n & 0x7F);
        n >>= 7;
        out += n ? static_cast<char>(b | 0x80) : b;
    } while (n);
    out += s;
}

void PutI32(std::string& out, std::int32_t v) {
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
}

// What follows a class record's id for each stored class: its name, members, member types
// and library, as the platform writes them. The readers compare a file's class record with
// it in one go; the writers copy it.
struct ClassBytes {
    std::array<std::string, kStoredClassCount> description;
    // A Class member type or array element type naming the class: the class name and library.
    std::array<std::string, kStoredClassCount> typeInfo;
};

const ClassBytes& Classes() {
    static const ClassBytes bytes = [] {
        ClassBytes c;
        for (std::size_t k = 0; k < kStoredClassCount; ++k) {
            std::string& d = c.description[k];
            const auto members = MembersOf(kStoredClasses[k]);
            PutString(d, kStoredClasses[k]);
            PutI32(d, static_cast<std::int32_t>(members.size()));
            for (const auto& m : members) PutString(d, m.name);
            for (const auto& m : members) d += static_cast<char>(m.binaryType);
            for (const auto& m : members) {
                if (m.binaryType == BinaryType::Class) {
                    PutString(d, m.className);
                    PutI32(d, kLibraryId);
                } else {
                    d += static_cast<char>(m.primitive);
                }
            }
            PutI32(d, kLibraryId);
            c.typeInfo[k] += static_cast<char>(BinaryType::Class);
            PutString(c.typeInfo[k], kStoredClasses[k]);
            PutI32(c.typeInfo[k], kLibraryId);
        }
        return c;
    }();
    return bytes;
}

template <class Record>
constexpr std::size_t kClassOf = StoredClassIndex(StoredClass<Record>::name);

template <class Record, std::size_t I>
constexpr std::size_t kEnumClassOf = StoredClassIndex(std::get<I>(StoredClass<Record>::fields).stored.className);

// The queue of objects still to write or read: kept from one save or load to the next on
// the same thread, as saves come every few seconds; a large one is given back.
template <class Pending>
std::vector<Pending>& Scratch() {
    thread_local std::vector<Pending> queue;
    queue.clear();
    return queue;
}
template <class Pending>
void Release(std::vector<Pending>& queue) {
    if (queue.capacity() > 4096) {
        queue.clear();
        queue.shrink_to_fit();
    }
}

// --- Writing ------------------------------------------------------------------------------

// Little-endian stores at a cursor, which they return advanced.
[[gnu::always_inline]] inline std::uint8_t* Put8(std::uint8_t* p, std::uint8_t v) {
    *p = v;
    return p + 1;
}
template <class T>
[[gnu::always_inline]] inline std::uint8_t* Put(std::uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
    return p + sizeof v;
}
[[gnu::always_inline]] inline std::uint8_t* PutBytes(std::uint8_t* p, std::string_view s) {
    if (!s.empty()) std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

class Writer {
public:
    Writer(std::size_t estimate) : out_(estimate), classes_(Classes()), queue_(Scratch<Pending>()) {}
    ~Writer() { Release(queue_); }

    template <class Record>
    std::vector<std::uint8_t> Run(const Record& root) {
        std::uint8_t* p = Room(17 + 10 + kLibraryName.size());
        p = Put8(p, Code(RecordType::SerializedStreamHeader));
        p = Put<std::int32_t>(p, kRootId);
        p = Put<std::int32_t>(p, -1);
        p = Put<std::int32_t>(p, 1);
        p = Put<std::int32_t>(p, 0);
        counter_ = kRootId;
        p = Put8(p, Code(RecordType::BinaryLibrary));
        p = Put<std::int32_t>(p, ++counter_);
        std::string prefixed;
        PutString(prefixed, kLibraryName);
        p = PutBytes(p, prefixed);
        Done(p);
        WriteObject<Record>(*this, &root, kRootId);
        for (std::size_t next = 0; next < queue_.size(); ++next) {
            const Pending pending = queue_[next];
            pending.write(*this, pending.object, pending.id);
        }
        Done(Put8(Room(1), Code(RecordType::MessageEnd)));
        out_.resize(size_);
        return std::move(out_);
    }

private:
    // An object referred to and written later, in the order referred to.
    struct Pending {
        void (*write)(Writer&, const void*, std::int32_t);
        const void* object;
        std::int32_t id;
    };

    // A cursor with room for n bytes at the end of what is written; Done takes it back.
    std::uint8_t* Room(std::size_t n) {
        if (size_ + n > out_.size()) [[unlikely]] out_.resize(std::max(2 * out_.size(), size_ + n));
        return out_.data() + size_;
    }
    void Done(const std::uint8_t* p) { size_ = static_cast<std::size_t>(p - out_.data()); }

    // The record that opens an object of a stored class: the full class record for the
    // first of its class, a pointer back to that one after. Needs 9 bytes at p, and makes
    // room for `more` after it when it writes the full record.
    [[gnu::always_inline]] std::uint8_t* ClassHeader(std::uint8_t* p, std::size_t cls, std::int32_t id,
                                                      std::size_t more) {
        if (classIds_[cls] == 0) [[unlikely]] return FirstHeader(p, cls, id, more);
        p = Put8(p, Code(RecordType::ClassWithId));
        p = Put(p, id);
        return Put(p, classIds_[cls]);
    }
    [[gnu::noinline]] std::uint8_t* FirstHeader(std::uint8_t* p, std::size_t cls, std::int32_t id, std::size_t more) {
        const std::string& description = classes_.description[cls];
        Done(p);
        p = Room(5 + description.size() + more);
        classIds_[cls] = id;
        p = Put8(p, Code(RecordType::ClassWithMembersAndTypes));
        p = Put(p, id);
        return PutBytes(p, description);
    }

    template <class T>
    [[gnu::always_inline]] static std::uint8_t* Bare(std::uint8_t* p, const T& v) {
        if constexpr (std::is_same_v<T, bool>) {
            return Put8(p, v ? 1 : 0);
        } else if constexpr (std::is_same_v<T, engine::DateTime>) {
            return Put(p, v.ToBinaryRaw());
        } else {
            return Put(p, v);
        }
    }

    // A class object's header and members; the objects its members refer to are queued.
    template <class Record>
    static void WriteObject(Writer& w, const void* object, std::int32_t id) {
        std::uint8_t* p = w.Room(9 + kMembersRoom<Record>);
        p = w.ClassHeader(p, kClassOf<Record>, id, kMembersRoom<Record>);
        w.Done(w.Members(p, *static_cast<const Record*>(object)));
    }

    // A bare member takes 8 bytes at most, a reference 5, an enumeration value a class
    // header and 4.
    template <class Record>
    static constexpr std::size_t kMembersRoom = 13 * kFieldCount<Record>;

    template <class Record>
    [[gnu::always_inline]] std::uint8_t* Members(std::uint8_t* p, const Record& record) {
        ForEachField<Record>([&](auto i, const auto& f) {
            using F = std::remove_cvref_t<decltype(f)>;
            const auto& v = record.*f.member;
            if constexpr (F::kind == FieldKind::Primitive) {
                p = Bare(p, v);
            } else if constexpr (F::kind == FieldKind::Enum) {
                p = ClassHeader(p, kEnumClassOf<Record, i>, -++counter_, kMembersRoom<Record>);
                p = Put(p, static_cast<std::int32_t>(v));
            } else {
                constexpr PrimitiveType primitive = std::get<i>(StoredClass<Record>::fields).stored.primitive;
                p = Put8(p, Code(RecordType::MemberReference));
                p = Put(p, ++counter_);
                queue_.push_back({&WriteArray<typename F::Type, F::kind == FieldKind::Records, primitive>, &v, counter_});
            }
        });
        return p;
    }

    // An array member: bare values, or records (by reference, or in place for value types).
    template <class Vector, bool records, PrimitiveType primitive>
    static void WriteArray(Writer& w, const void* object, std::int32_t id) {
        const Vector& v = *static_cast<const Vector*>(object);
        using T = typename Vector::value_type;
        const auto length = static_cast<std::int32_t>(v.size());
        if constexpr (!records) {
            std::uint8_t* p = w.Room(10 + v.size() * sizeof(T));
            p = Put8(p, Code(RecordType::ArraySinglePrimitive));
            p = Put(p, id);
            p = Put(p, length);
            p = Put8(p, static_cast<std::uint8_t>(primitive));
            if constexpr (std::is_same_v<T, bool>) {
                for (bool b : v) *p++ = b ? 1 : 0;
            } else {
                p = PutBytes(p, {reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T)});
            }
            w.Done(p);
        } else {
            const std::string& element = w.classes_.typeInfo[kClassOf<T>];
            std::uint8_t* p = w.Room(14 + element.size() + 5 * v.size());
            p = Put8(p, Code(RecordType::BinaryArray));
            p = Put(p, id);
            p = Put8(p, 0);  // a single-dimension array
            p = Put<std::int32_t>(p, 1);
            p = Put(p, length);
            p = PutBytes(p, element);
            if constexpr (StoredClass<T>::valueType) {
                w.Done(p);
                for (const T& e : v) WriteObject<T>(w, &e, -++w.counter_);
            } else {
                for (const T& e : v) {
                    p = Put8(p, Code(RecordType::MemberReference));
                    p = Put(p, ++w.counter_);
                    w.queue_.push_back({&WriteObject<T>, &e, w.counter_});
                }
                w.Done(p);
            }
        }
    }

    std::vector<std::uint8_t> out_;
    std::size_t size_ = 0;
    const ClassBytes& classes_;
    std::int32_t counter_ = 0;
    std::array<std::int32_t, kStoredClassCount> classIds_{};
    std::vector<Pending>& queue_;
};

// --- Reading ------------------------------------------------------------------------------

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> in) : in_(in), queue_(Scratch<Pending>()) {}
    ~Reader() { Release(queue_); }

    template <class Record>
    nrbf::Result<std::unique_ptr<Record>> Run(std::unique_ptr<Record> root) {
        if (!Header() || !ReadObject<Record>(*this, root.get(), kRootId)) return *error_;
        for (std::size_t next = 0; next < queue_.size(); ++next) {
            const Pending p = queue_[next];
            if (!p.read(*this, p.object, p.id)) return *error_;
        }
        if (!Need(1, "the message end")) return *error_;
        if (in_[pos_] != Code(RecordType::MessageEnd)) {
            Differ("the record after the last object");
            return *error_;
        }
        return root;
    }

private:
    struct Pending {
        bool (*read)(Reader&, void*, std::int32_t);
        void* object;
        std::int32_t id;
    };

    // The errors are made out of line, away from the members' path.
    [[gnu::noinline, gnu::cold]] bool Fail(ErrorCode code, std::string_view what) {
        if (!error_) error_ = nrbf::Error{code, "at byte " + std::to_string(pos_) + ": " + std::string(what)};
        return false;
    }
    [[gnu::noinline, gnu::cold]] bool Differ(const char* what) {
        return Fail(ErrorCode::UnexpectedRecord, std::string(what) + " is not where or what the game writes");
    }
    [[gnu::noinline, gnu::cold]] bool Truncated(const char* what) {
        return Fail(ErrorCode::Truncated, std::string("the file ends inside ") + what);
    }
    [[gnu::always_inline]] bool Need(std::uint64_t n, const char* what) {
        if (n <= in_.size() - pos_) [[likely]] return true;
        return Truncated(what);
    }

    template <class T>
    T Le(std::size_t at) const {
        T v;
        std::memcpy(&v, in_.data() + at, sizeof v);
        return v;
    }
    bool Is(std::size_t at, std::string_view expected) const {
        return std::memcmp(in_.data() + at, expected.data(), expected.size()) == 0;
    }

    // The header, and the library record: any name, the id the game's files give it.
    bool Header() {
        static constexpr std::uint8_t kHeader[] = {0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0};
        if (!Need(sizeof kHeader + 5, "the header")) return false;
        if (std::memcmp(in_.data(), kHeader, sizeof kHeader) != 0) return Differ("the header");
        pos_ = sizeof kHeader;
        if (in_[pos_] != Code(RecordType::BinaryLibrary) || Le<std::int32_t>(pos_ + 1) != kLibraryId) {
            return Differ("the library record");
        }
        pos_ += 5;
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            if (!Need(1, "the library name")) return false;
            const std::uint8_t b = in_[pos_++];
            if (i == 4 && (b & 0xF8) != 0) return Fail(ErrorCode::BadString, "string length too large in the library name");
            length |= std::uint32_t{b & 0x7Fu} << (7 * i);
            if ((b & 0x80) == 0) break;
        }
        if (!Need(length, "the library name")) return false;
        pos_ += length;
        counter_ = kLibraryId;
        return true;
    }

    // The record that opens an object of a stored class, checked against the class's record
    // when it is the first of its class.
    bool ClassHeader(std::size_t cls, std::int32_t id) {
        if (classIds_[cls] != 0) {
            if (!Need(9, "a class record")) return false;
            if (in_[pos_] != Code(RecordType::ClassWithId) || Le<std::int32_t>(pos_ + 1) != id ||
                Le<std::int32_t>(pos_ + 5) != classIds_[cls]) {
                return Differ("a class record");
            }
            pos_ += 9;
            return true;
        }
        const std::string& description = Classes().description[cls];
        if (!Need(5 + description.size(), "a class record")) return false;
        if (in_[pos_] != Code(RecordType::ClassWithMembersAndTypes) || Le<std::int32_t>(pos_ + 1) != id ||
            !Is(pos_ + 5, description)) {
            return Differ("a class record");
        }
        pos_ += 5 + description.size();
        classIds_[cls] = id;
        return true;
    }

    // A bare member, from bytes already checked to be there.
    template <class T>
    [[gnu::always_inline]] void Bare(T& out) {
        if constexpr (std::is_same_v<T, bool>) {
            out = in_[pos_++] != 0;
        } else if constexpr (std::is_same_v<T, engine::DateTime>) {
            out = engine::DateTime::FromBinaryRaw(Le<std::uint64_t>(pos_));
            pos_ += 8;
        } else {
            out = Le<T>(pos_);
            pos_ += sizeof(T);
        }
    }

    // A reference to the next object, from bytes already checked to be there; the object
    // is queued to be read into `object`.
    [[gnu::always_inline]] bool Reference(bool (*read)(Reader&, void*, std::int32_t), void* object) {
        if (in_[pos_] != Code(RecordType::MemberReference) || Le<std::int32_t>(pos_ + 1) != counter_ + 1) {
            return Differ("a reference");
        }
        pos_ += 5;
        queue_.push_back({read, object, ++counter_});
        return true;
    }

    template <class Record>
    static bool ReadObject(Reader& r, void* object, std::int32_t id) {
        return r.ClassHeader(kClassOf<Record>, id) && r.Members(*static_cast<Record*>(object));
    }

    // Bytes from member i on up to the next enumeration value, whose class record may be
    // of any length: the reader checks each such run once.
    template <class Record>
    static constexpr auto kRuns = [] {
        constexpr std::size_t n = kFieldCount<Record>;
        std::array<std::size_t, n> size{};
        std::array<bool, n> variable{};
        ForEachField<Record>([&](auto i, const auto& f) {
            using F = std::remove_cvref_t<decltype(f)>;
            variable[i] = F::kind == FieldKind::Enum;
            size[i] = F::kind == FieldKind::Primitive ? static_cast<std::size_t>(nrbf::FixedSize(f.stored.primitive))
                      : F::kind == FieldKind::Enum    ? 0
                                                      : 5;  // a reference
        });
        std::array<std::size_t, n + 1> runs{};
        for (std::size_t i = n; i-- > 0;) runs[i] = variable[i] ? 0 : size[i] + runs[i + 1];
        return runs;
    }();

    template <class Record>
    bool Members(Record& record) {
        if (!Need(kRuns<Record>[0], "an object's members")) return false;
        return AllFields<Record>([&](auto i, const auto& f) {
            using F = std::remove_cvref_t<decltype(f)>;
            auto& v = record.*f.member;
            if constexpr (F::kind == FieldKind::Primitive) {
                Bare(v);
                return true;
            } else if constexpr (F::kind == FieldKind::Enum) {
                if (!ClassHeader(kEnumClassOf<Record, i>, -++counter_)) return false;
                if (!Need(4 + kRuns<Record>[i + 1], "an object's members")) return false;
                v = static_cast<typename F::Type>(Le<std::int32_t>(pos_));
                pos_ += 4;
                return true;
            } else {
                constexpr PrimitiveType primitive = std::get<i>(StoredClass<Record>::fields).stored.primitive;
                return Reference(&ReadArray<typename F::Type, F::kind == FieldKind::Records, primitive>, &v);
            }
        });
    }

    // An array member, its elements read straight into the record's vector, sized once.
    template <class Vector, bool records, PrimitiveType primitive>
    static bool ReadArray(Reader& r, void* object, std::int32_t id) {
        Vector& out = *static_cast<Vector*>(object);
        using T = typename Vector::value_type;
        if constexpr (!records) {
            if (!r.Need(10, "an array record")) return false;
            if (r.in_[r.pos_] != Code(RecordType::ArraySinglePrimitive) || r.Le<std::int32_t>(r.pos_ + 1) != id ||
                r.in_[r.pos_ + 9] != static_cast<std::uint8_t>(primitive)) {
                return r.Differ("an array record");
            }
            const auto length = r.Le<std::int32_t>(r.pos_ + 5);
            if (length < 0) return r.Fail(ErrorCode::BadLength, "negative length in an array record");
            r.pos_ += 10;
            const auto n = static_cast<std::size_t>(length);
            if (!r.Need(std::uint64_t{n} * sizeof(T), "an array's elements")) return false;
            const std::uint8_t* p = r.in_.data() + r.pos_;
            if constexpr (std::is_same_v<T, bool>) {
                out.AssignEach(n, [p](std::size_t k) { return p[k] != 0; });
            } else {
                out.resize(n);
                if (n > 0) std::memcpy(out.data(), p, n * sizeof(T));
            }
            r.pos_ += n * sizeof(T);
            return true;
        } else {
            const std::string& element = Classes().typeInfo[kClassOf<T>];
            if (!r.Need(14 + element.size(), "an array record")) return false;
            if (r.in_[r.pos_] != Code(RecordType::BinaryArray) || r.Le<std::int32_t>(r.pos_ + 1) != id ||
                r.in_[r.pos_ + 5] != 0 || r.Le<std::int32_t>(r.pos_ + 6) != 1 || !r.Is(r.pos_ + 14, element)) {
                return r.Differ("an array record");
            }
            const auto length = r.Le<std::int32_t>(r.pos_ + 10);
            if (length < 0) return r.Fail(ErrorCode::BadLength, "negative length in an array record");
            r.pos_ += 14 + element.size();
            // Every element takes five bytes at least: a reference, or a class record.
            const auto n = static_cast<std::size_t>(length);
            if (!r.Need(std::uint64_t{n} * 5, "an array's elements")) return false;
            out.resize(n);
            for (std::size_t k = 0; k < n; ++k) {
                StoredClass<T>::Prepare(out[k], k);
                if constexpr (StoredClass<T>::valueType) {
                    if (!ReadObject<T>(r, &out[k], -++r.counter_)) return false;
                } else if (!r.Reference(&ReadObject<T>, &out[k])) {  // checked with the length
                    return false;
                }
            }
            return true;
        }
    }

    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    std::optional<nrbf::Error> error_;
    std::int32_t counter_ = 0;
    std::array<std::int32_t, kStoredClassCount> classIds_{};
    std::vector<Pending>& queue_;
};

}  // namespace

std::vector<std::uint8_t> WritePlayer(const PlayerManager& record) {
    // About 190 bytes a floor and 1,400 for the class records.
    const std::size_t arrays = record.upgreadeIsBought.size() * 5 + record.managersCost.size() * 9 +
                               record.buildingMapCost.size() * 5;
    return Writer(2048 + 200 * record.slots.size() + arrays).Run(record);
}

std::vector<std::uint8_t> WriteSettings(const SettingsGame& record) { return Writer(256).Run(record); }

nrbf::Result<std::unique_ptr<PlayerManager>> ReadPlayer(std::span<const std::uint8_t> bytes) {
    return Reader(bytes).Run(std::make_unique<PlayerManager>(PlayerManager::Empty{}));
}

nrbf::Result<std::unique_ptr<SettingsGame>> ReadSettings(std::span<const std::uint8_t> bytes) {
    return Reader(bytes).Run(std::make_unique<SettingsGame>());
}

}  // namespace save::one_pass
