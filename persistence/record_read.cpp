// The player and settings records read from object graphs and bytes, member by member as
// the field tables list them.
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "persistence/nrbf/reader.h"
#include "persistence/one_pass.h"
#include "persistence/record_codec.h"
#include "persistence/record_fields.h"
#include "persistence/save_classes.h"

namespace save {
namespace {

using nrbf::ErrorCode;
using nrbf::Graph;
using nrbf::ObjectIndex;
using nrbf::PrimitiveType;
using nrbf::Value;

// Shared by the reads below that meet a value of the wrong kind.
nrbf::Error Wrong(std::string what) { return {ErrorCode::WrongMemberType, std::move(what)}; }

// Where an object sits in the record ("PlayerManager", "slots[3]"), spelled out only for
// error messages.
struct Where {
    // A view, not a copy: the text must outlive the read. Passing a Where down costs no allocation
    // until an error calls text().
    std::string_view name;
    std::ptrdiff_t index = -1;
    std::string text() const {
        return index < 0 ? std::string(name) : std::string(name) + "[" + std::to_string(index) + "]";
    }
};

// Finds our members in a class as the file describes it, once per class of the file.
class MemberMap {
public:
    // Translates between our member order and the file's, so members are matched by name and the
    // file may list them in another order or leave some out.
    MemberMap(const Graph& g, std::span<const StoredMember> members) : g_(g), members_(members) {}

    // Position in the file's member list of each of our members, or -1.
    const std::vector<int>& For(std::uint32_t classIndex) {
        // Sized for all classes at once, so the inner vectors do not move later. ObjectReader
        // keeps a reference to one of them while nested reads may ask for others.
        if (classIndex >= maps_.size()) maps_.resize(g_.classes.size());
        auto& map = maps_[classIndex];
        // An empty entry means this class has not been looked up yet. If our members are cash and
        // gold and the file lists gold, level, cash, the entry becomes 2, 0.
        if (map.empty()) {
            const auto& c = g_.classes[classIndex];
            map.reserve(members_.size());
            for (const auto& m : members_) map.push_back(c.FindMember(m.name));
        }
        return map;
    }

private:
    const Graph& g_;
    std::span<const StoredMember> members_;
    std::vector<std::vector<int>> maps_;
};

// Declared ahead because the two call each other: ReadRecord builds an ObjectReader, whose Records
// calls ReadRecord for each element.
template <class Record>
std::optional<nrbf::Error> ReadRecord(const Graph& g, const nrbf::Object& o, MemberMap& map, Record& out,
                                      Where where, std::vector<ObjectIndex>& path);

// Reads the members of one class object into a record, one typed accessor per member kind.
// The first problem is kept; later reads of a failed reader do nothing.
class ObjectReader {
public:
    // Everything here is borrowed from the caller. `path` is shared by all nested readers and
    // holds the objects now open, from the root down to this one.
    ObjectReader(const Graph& g, const nrbf::Object& o, const std::vector<int>& map,
                 std::span<const StoredMember> members, Where where, std::vector<ObjectIndex>& path)
        : g_(g), values_(g.Values(o)), map_(map), members_(members), where_(where), path_(path) {}

    const std::optional<nrbf::Error>& error() const { return error_; }

    // Our member `i`, as its field describes it.
    template <class F, class Record>
    [[gnu::always_inline]] void Member(std::size_t i, const F& f, Record& record) {
        // The field's kind is known at compile time, so each member compiles to a single accessor
        // call. DateTime is split off because its raw bits need converting.
        auto& out = record.*f.member;
        if constexpr (F::kind == FieldKind::Primitive) {
            if constexpr (std::is_same_v<typename F::Type, engine::DateTime>) {
                Date(i, out);
            } else {
                Primitive(i, f.stored.primitive, out);
            }
        } else if constexpr (F::kind == FieldKind::Array) {
            Array(i, f.stored.primitive, out);
        } else if constexpr (F::kind == FieldKind::Enum) {
            Enum(i, out);
        } else {
            Records(i, out);
        }
    }

    // The file's value of our member `i`, or nullptr when the file lacks the member.
    const Value* Find(std::size_t i) const {
        int at = map_[i];
        // On nullptr the accessors leave `out` alone, so a member the file lacks keeps the value
        // the record was built with.
        return at < 0 ? nullptr : &values_[static_cast<std::size_t>(at)];
    }

    template <class T>
    [[gnu::always_inline]] void Primitive(std::size_t i, PrimitiveType type, T& out) {
        const Value* v = Find(i);
        if (!v || error_) return;
        // The type must match exactly: an Int32 in the file is refused for an Int64 member, not
        // widened.
        if (!v->is(type)) [[unlikely]] return FailType(i, "is not a ", type);
        if constexpr (std::is_same_v<T, float>) {
            out = v->AsSingle();
        } else if constexpr (std::is_same_v<T, bool>) {
            out = v->AsBoolean();
        } else {
            // Integers sit in a 64-bit field and are narrowed to the member's type; all bits set
            // gives -1 for a signed member.
            out = static_cast<T>(v->bits);
        }
    }

    void Date(std::size_t i, engine::DateTime& out) {
        std::uint64_t raw = 0;
        // A missing member has to leave here; otherwise the zero in `raw` would be converted and
        // overwrite the date already in `out`.
        if (!Find(i)) return;
        Primitive(i, PrimitiveType::DateTime, raw);
        if (!error_) out = engine::DateTime::FromBinaryRaw(raw);
    }

    // An enumeration value: an object of its enumeration class with an Int32 `value__`, or,
    // as some writers put it, the bare Int32.
    template <class E>
    void Enum(std::size_t i, E& out) {
        const Value* v = Find(i);
        if (!v || error_) return;
        if (v->is(PrimitiveType::Int32)) {
            // No range check: a number that matches no enumerator passes too. For managerType and
            // boosterType the fit to the catalogue checks it afterwards.
            out = static_cast<E>(v->AsInt32());
            return;
        }
        const nrbf::Object* e = Target(i, *v);
        if (!e) return;
        // The kind and the count of one are tested first, since the later conditions index element
        // 0 of the values and member names.
        if (e->kind != nrbf::ObjectKind::Class || e->count != 1 || !g_.Values(*e)[0].is(PrimitiveType::Int32) ||
            g_.ClassOf(*e).memberNames[0] != kEnumValue) {
            return Fail(i, "is not an enumeration value");
        }
        out = static_cast<E>(g_.Values(*e)[0].AsInt32());
    }

    // A one-dimensional array of bare primitives; a null array reads as empty.
    template <class List>
    void Array(std::size_t i, PrimitiveType type, List& out) {
        const Value* v = Find(i);
        if (!v || error_) return;
        // Null and missing differ here: null empties the list, while a missing member leaves it as
        // it was.
        if (v->isNull()) {
            out.clear();
            return;
        }
        const nrbf::Object* a = Target(i, *v);
        if (!a) return;
        if (!a->hasBareElements() || a->primitive != type) return FailType(i, "is not an array of ", type);
        const auto elements = g_.Values(*a);
        using T = typename List::value_type;
        if constexpr (std::is_same_v<T, bool>) {
            out.AssignEach(elements.size(), [&](std::size_t k) { return elements[k].bits != 0; });
        } else {
            // The file's length is taken as it is; for the player record, FitLists later brings
            // its lists to the catalogue's lengths.
            out.resize(elements.size());
            for (std::size_t k = 0; k < elements.size(); ++k) {
                if constexpr (std::is_same_v<T, float>) {
                    out[k] = elements[k].AsSingle();
                } else {
                    out[k] = static_cast<T>(elements[k].bits);
                }
            }
        }
    }

    // An array of stored records; a null element stays a default record, prepared for its
    // index.
    template <class T>
    void Records(std::size_t i, std::vector<T>& out);

    // The object a member refers to, checked against the objects being read around it.
    const nrbf::Object* Target(std::size_t i, const Value& v) {
        if (!v.isObject()) {
            Fail(i, "is not an object");
            return nullptr;
        }
        // Only enclosing objects are compared, so two members may share one object, but a slot
        // that refers back to its own PlayerManager is a cycle. Without this check such a file
        // would recurse without end.
        for (ObjectIndex open : path_) {
            if (open == v.object) {
                error_ = nrbf::Error{ErrorCode::Cycle, where_.text() + "." + std::string(members_[i].name) +
                                                           " refers to an object that contains it"};
                return nullptr;
            }
        }
        return &g_.objects[v.object];
    }

    void SetError(nrbf::Error error) {
        // Keeps the first error, which is the one nearest the cause.
        if (!error_) error_ = std::move(error);
    }

    // Kept out of line so that the message building does not swell the accessors inlined into
    // every member read.
    [[gnu::noinline, gnu::cold]] void Fail(std::size_t i, const std::string& what) {
        if (!error_) error_ = Wrong(where_.text() + "." + std::string(members_[i].name) + " " + what);
    }
    [[gnu::noinline, gnu::cold]] void FailType(std::size_t i, const char* what, PrimitiveType type) {
        Fail(i, what + std::string(nrbf::PrimitiveTypeName(type)));
    }

private:
    const Graph& g_;
    std::span<const Value> values_;
    const std::vector<int>& map_;
    std::span<const StoredMember> members_;
    Where where_;
    std::vector<ObjectIndex>& path_;
    std::optional<nrbf::Error> error_;
};

// The class object an array element refers to; null elements give nullptr without error.
nrbf::Result<const nrbf::Object*> Element(const Graph& g, const Value& v, std::string_view cls,
                                          const std::vector<ObjectIndex>& path, Where where) {
    // Success holding a null pointer, which the caller tells apart from an error: the element is
    // absent, not wrong.
    if (v.isNull()) return static_cast<const nrbf::Object*>(nullptr);
    if (!v.isObject()) return Wrong(where.text() + " is not an object");
    for (ObjectIndex open : path) {
        if (open == v.object) return nrbf::Error{ErrorCode::Cycle, where.text() + " is an object that contains it"};
    }
    const nrbf::Object& o = g.objects[v.object];
    // The kind is tested before ClassOf, which makes sense for class objects only. The name must
    // match exactly.
    if (o.kind != nrbf::ObjectKind::Class || g.ClassOf(o).name != cls) {
        return Wrong(where.text() + " is not a " + std::string(cls));
    }
    return &o;
}

// The array a member of class elements refers to; none when the member is null or missing.
nrbf::Result<std::optional<ObjectIndex>> ClassArray(ObjectReader& r, std::size_t i) {
    const Value* v = r.Find(i);
    // Both cases give success without an index, and Records then leaves its list untouched.
    if (!v || v->isNull()) return std::optional<ObjectIndex>{};
    const nrbf::Object* a = r.Target(i, *v);
    // Target returns null only after setting the reader's error, so there is one to dereference.
    if (!a) return *r.error();
    if (a->kind != nrbf::ObjectKind::Array || a->hasBareElements()) {
        r.Fail(i, "is not an array of objects");
        return *r.error();
    }
    // Returned as an index, not a pointer, because Records puts it on the path.
    return std::optional<ObjectIndex>{v->object};
}

nrbf::Error Unexpected(const nrbf::Object& root, const Graph& g, std::string_view want) {
    // Whatever is neither a class object nor an array is reported as a string.
    std::string is = root.kind == nrbf::ObjectKind::Class ? "class " + g.ClassOf(root).name
                     : root.kind == nrbf::ObjectKind::Array ? std::string("an array")
                                                            : std::string("a string");
    return {ErrorCode::WrongRootType, "the file holds " + is + ", not a " + std::string(want)};
}

template <class T>
void ObjectReader::Records(std::size_t i, std::vector<T>& out) {
    if (error_) return;
    auto array = ClassArray(*this, i);
    if (!array) return SetError(array.error());
    if (!*array) return;
    const auto elements = g_.Values(**array);
    // The array goes on the path as well, so an element that refers back to its own list is
    // caught.
    path_.push_back(**array);
    // One map serves the whole array, so member names are looked up once per class and not once
    // per element.
    MemberMap map(g_, kStoredMembers<T>);
    // Sized before the loop so that out[k] does not move while its members are read. If an element
    // fails, the list stays partly filled, but the error makes RootFromGraph discard the whole
    // record.
    out.resize(elements.size());
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const Where where{members_[i].name, static_cast<std::ptrdiff_t>(k)};
        auto element = Element(g_, elements[k], StoredClass<T>::name, path_, where);
        if (!element) return SetError(element.error());
        // Runs before the null test so that null elements are prepared too: a null at position 3
        // leaves out[3] prepared for index 3.
        StoredClass<T>::Prepare(out[k], k);
        if (!*element) continue;
        path_.push_back(elements[k].object);
        // Leaving without popping the path is fine here: the error passes up through each
        // enclosing reader, whose later reads stop at once, so the path is not consulted again.
        if (auto error = ReadRecord(g_, **element, map, out[k], where, path_)) return SetError(std::move(*error));
        path_.pop_back();
    }
    path_.pop_back();
}

template <class Record>
std::optional<nrbf::Error> ReadRecord(const Graph& g, const nrbf::Object& o, MemberMap& map, Record& out,
                                      Where where, std::vector<ObjectIndex>& path) {
    // `o` must be a class object, as its `info` is used as a class index; the callers check this
    // first.
    ObjectReader r(g, o, map.For(o.info), kStoredMembers<Record>, where, path);
    // The loop does not stop at an error; the remaining accessors see it and return without
    // changing the record.
    ForEachField<Record>([&](std::size_t i, const auto& f) { r.Member(i, f, out); });
    return r.error();
}

template <class Record>
nrbf::Result<std::unique_ptr<Record>> RootFromGraph(const Graph& g, std::unique_ptr<Record> record) {
    constexpr std::string_view name = StoredClass<Record>::name;
    const nrbf::Object& root = g.objects[g.root];
    // Checked before ReadRecord, which treats the root's `info` as a class index.
    if (root.kind != nrbf::ObjectKind::Class || g.ClassOf(root).name != name) return Unexpected(root, g, name);
    // The root is open from the start, so a member that refers back to it counts as a cycle.
    std::vector<ObjectIndex> path{g.root};
    MemberMap map(g, kStoredMembers<Record>);
    // On error the record is destroyed with its unique_ptr, so callers get a complete record or an
    // error, not a half-read one.
    if (auto error = ReadRecord(g, root, map, *record, Where{name}, path)) return *error;
    return record;
}

}  // namespace

nrbf::Result<std::unique_ptr<PlayerManager>> PlayerFromGraph(const Graph& g) {
    // Members the file lacks keep what the Empty constructor gave them; lists of the wrong length
    // are completed later by the fit to the catalogue.
    return RootFromGraph(g, std::make_unique<PlayerManager>(PlayerManager::Empty{}));
}

nrbf::Result<std::unique_ptr<SettingsGame>> SettingsFromGraph(const Graph& g) {
    // Members the file lacks keep the values of a default SettingsGame.
    return RootFromGraph(g, std::make_unique<SettingsGame>());
}

nrbf::Result<std::unique_ptr<PlayerManager>> DecodePlayer(std::span<const std::uint8_t> bytes) {
    // The one-pass reader goes first. If it gives no record, the same bytes are read again through
    // a full graph, which either succeeds or supplies the error to report.
    if (auto record = one_pass::ReadPlayer(bytes)) return record;
    auto graph = nrbf::Read(bytes, {KnownClasses()});
    if (!graph) return graph.error();
    // The graph is needed only during this call: values are copied into the record, which keeps no
    // reference to it.
    return PlayerFromGraph(*graph);
}

nrbf::Result<std::unique_ptr<SettingsGame>> DecodeSettings(std::span<const std::uint8_t> bytes) {
    // Same two steps as DecodePlayer: a failed one-pass read is not an error in itself, and the
    // graph reader decides the outcome.
    if (auto record = one_pass::ReadSettings(bytes)) return record;
    auto graph = nrbf::Read(bytes, {KnownClasses()});
    if (!graph) return graph.error();
    return SettingsFromGraph(*graph);
}

}  // namespace save
