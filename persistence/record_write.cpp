// The player and settings records as object graphs and bytes, as the platform writes them,
// member by member as the field tables list them.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "persistence/nrbf/writer.h"
#include "persistence/one_pass.h"
#include "persistence/record_codec.h"
#include "persistence/record_fields.h"
#include "persistence/save_classes.h"
#include "platform/bit_cast.h"

namespace save {
namespace {

using nrbf::BinaryType;
using nrbf::Graph;
using nrbf::MemberType;
using nrbf::ObjectIndex;
using nrbf::PrimitiveType;
using nrbf::Value;

// The prototype's class table is kStoredClasses.
constexpr std::uint32_t ClassSlot(std::string_view name) { return static_cast<std::uint32_t>(StoredClassIndex(name)); }
constexpr std::uint32_t kClassCount = kStoredClassCount;

nrbf::ClassInfo Describe(std::string_view name) {
    nrbf::ClassInfo c{std::string(name), 0u, {}, {}};
    for (const auto& m : MembersOf(name)) {
        c.memberNames.emplace_back(m.name);
        switch (m.binaryType) {
        case BinaryType::Primitive: c.memberTypes.push_back(MemberType::Primitive(m.primitive)); break;
        case BinaryType::PrimitiveArray: c.memberTypes.push_back(MemberType::PrimitiveArray(m.primitive)); break;
        default: c.memberTypes.push_back(MemberType::Class(std::string(m.className), 0)); break;
        }
    }
    return c;
}

// The game's library and classes, in kStoredClasses; every graph we write starts as a copy.
const Graph& Prototype() {
    static const Graph prototype = [] {
        Graph g;
        g.AddLibrary(std::string(kLibraryName));
        for (std::string_view name : kStoredClasses) g.AddClass(Describe(name));
        return g;
    }();
    return prototype;
}

// The bits of a bare value as the graph holds them.
std::uint64_t Bits(bool v) { return v ? 1 : 0; }
std::uint64_t Bits(float v) { return engine::BitCast<std::uint32_t>(v); }
std::uint64_t Bits(std::int32_t v) { return static_cast<std::uint64_t>(std::int64_t{v}); }
std::uint64_t Bits(std::int64_t v) { return static_cast<std::uint64_t>(v); }
std::uint64_t Bits(std::uint64_t v) { return v; }
std::uint64_t Bits(const engine::DateTime& v) { return v.ToBinaryRaw(); }

template <class Record>
Value RecordObject(Graph& g, const Record& record);

// Member I of the record's class as a value of the graph.
template <class Record, std::size_t I>
Value MemberValue(Graph& g, const Record& record) {
    static constexpr const auto& f = std::get<I>(StoredClass<Record>::fields);
    using F = std::remove_cvref_t<decltype(f)>;
    const auto& v = record.*f.member;
    if constexpr (F::kind == FieldKind::Primitive) {
        return Value::Primitive(f.stored.primitive, Bits(v));
    } else if constexpr (F::kind == FieldKind::Array) {
        ObjectIndex a = g.AddPrimitiveArray(f.stored.primitive, v.size());
        auto out = g.Values(a);
        for (std::size_t i = 0; i < v.size(); ++i) out[i] = Value::Primitive(f.stored.primitive, Bits(v[i]));
        return Value::Object(a);
    } else if constexpr (F::kind == FieldKind::Enum) {
        constexpr std::uint32_t enumClass = ClassSlot(f.stored.className);
        static_assert(enumClass < kClassCount);
        ObjectIndex e = g.AddClassObject(enumClass, true);
        g.Values(e)[0] = Value::Int32(static_cast<std::int32_t>(v));
        return Value::Object(e);
    } else {
        using Element = typename F::Type::value_type;
        const ObjectIndex a =
            g.AddBinaryArray(MemberType::Class(std::string(StoredClass<Element>::name), 0), v.size());
        const std::size_t first = g.objects[a].first;
        for (std::size_t k = 0; k < v.size(); ++k) {
            const Value e = RecordObject(g, v[k]);
            g.values[first + k] = e;
        }
        return Value::Object(a);
    }
}

// Adds the record's object, and the objects its members refer to, to the graph. Members
// are set by position in the value table, which adding their objects may move.
template <class Record>
Value RecordObject(Graph& g, const Record& record) {
    constexpr std::uint32_t cls = ClassSlot(StoredClass<Record>::name);
    static_assert(cls < kClassCount);
    const ObjectIndex o = g.AddClassObject(cls, StoredClass<Record>::valueType);
    const std::size_t first = g.objects[o].first;
    ForEachField<Record>([&](auto i, const auto&) {
        const Value v = MemberValue<Record, i>(g, record);
        g.values[first + i] = v;
    });
    return Value::Object(o);
}

// Adds the record's objects to a graph that holds the game's library and classes only.
void AddPlayer(Graph& g, const PlayerManager& p) {
    const std::size_t floors = p.slots.size();
    g.objects.reserve(12 + 6 * floors);
    g.values.reserve(64 + 40 * floors + p.upgreadeIsBought.size() * 2 + p.managerIsBought.size() * 2);
    g.root = RecordObject(g, p).object;
}

}  // namespace

Graph PlayerToGraph(const PlayerManager& p) {
    Graph g = Prototype();
    AddPlayer(g, p);
    return g;
}

Graph SettingsToGraph(const SettingsGame& s) {
    Graph g = Prototype();
    g.root = RecordObject(g, s).object;
    return g;
}

std::vector<std::uint8_t> EncodePlayer(const PlayerManager& record) { return one_pass::WritePlayer(record); }
std::vector<std::uint8_t> EncodeSettings(const SettingsGame& record) { return one_pass::WriteSettings(record); }

}  // namespace save
