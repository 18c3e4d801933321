// The in-memory form of one MS-NRBF object graph: classes with their member lists, objects
// (class instances, arrays, strings) and the values in them. The reader fills it, the
// writer writes it, and the save mapping turns it into the game's records and back.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/nrbf/format.h"

namespace nrbf {

using ObjectIndex = std::uint32_t;

// One member or array element: null, a primitive, or an object of the graph. Primitive
// bits: integers sign- or zero-extended to 64 bits, Single and Double as their IEEE bit
// patterns (so -0 and NaN payloads survive), DateTime in its stored form (kind in the top
// two bits), TimeSpan as its ticks, Char as its code point, Decimal as an index into
// Graph::texts.
// Value{} (all zero) is null; the type is trivial so that tables of values start out null
// at the cost of a memset.
struct Value {
    enum class Kind : std::uint8_t { Null, Primitive, Object };

    Kind kind;
    PrimitiveType type;  // 0 for null and object values
    ObjectIndex object;
    std::uint64_t bits;

    static Value Null() { return {Kind::Null, {}, 0, 0}; }
    static Value Primitive(PrimitiveType type, std::uint64_t bits) {
        return {Kind::Primitive, type, 0, bits};
    }
    static Value Object(ObjectIndex index) { return {Kind::Object, {}, index, 0}; }
    static Value Boolean(bool v) { return Primitive(PrimitiveType::Boolean, v ? 1 : 0); }
    static Value Int32(std::int32_t v) { return Primitive(PrimitiveType::Int32, static_cast<std::uint64_t>(std::int64_t{v})); }
    static Value Int64(std::int64_t v) { return Primitive(PrimitiveType::Int64, static_cast<std::uint64_t>(v)); }
    static Value UInt64(std::uint64_t v) { return Primitive(PrimitiveType::UInt64, v); }
    static Value Single(float v);
    static Value Double(double v);
    // The stored 64-bit form: ticks in the low 62 bits, the kind in the top two.
    static Value DateTime(std::uint64_t stored) { return Primitive(PrimitiveType::DateTime, stored); }

    bool isNull() const { return kind == Kind::Null; }
    bool isObject() const { return kind == Kind::Object; }
    bool is(PrimitiveType t) const { return kind == Kind::Primitive && type == t; }

    bool AsBoolean() const { return bits != 0; }
    std::int32_t AsInt32() const { return static_cast<std::int32_t>(bits); }
    std::int64_t AsInt64() const { return static_cast<std::int64_t>(bits); }
    std::uint64_t AsUInt64() const { return bits; }
    float AsSingle() const;
    double AsDouble() const;
};

// The declared type of a member, or of the elements of a binary array.
struct MemberType {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Null;  // Primitive and PrimitiveArray
    std::string className;                          // SystemClass and Class
    std::uint32_t library = 0;                      // Class: index into Graph::libraries

    static MemberType Primitive(PrimitiveType t) { return {BinaryType::Primitive, t, {}, 0}; }
    static MemberType PrimitiveArray(PrimitiveType t) { return {BinaryType::PrimitiveArray, t, {}, 0}; }
    static MemberType Class(std::string name, std::uint32_t library) {
        return {BinaryType::Class, PrimitiveType::Null, std::move(name), library};
    }
    static MemberType SystemClass(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::Null, std::move(name), 0};
    }
    static MemberType Of(BinaryType t) { return {t, PrimitiveType::Null, {}, 0}; }
};

// A class as the file describes it. Several objects share one; the writer gives the full
// description with the first of them and points back to it from the others.
struct ClassInfo {
    std::string name;                    // nested classes with a plus: "Slot+Type"
    std::optional<std::uint32_t> library;  // index into Graph::libraries; none for system classes
    std::vector<std::string> memberNames;
    // One per member. A record without types (hasTypes false) may still have them from the
    // reader's own knowledge of the class (its primitive members are then bare values, other
    // members show as Object); with none known the list is empty and every value is a record.
    std::vector<MemberType> memberTypes;
    bool hasTypes = true;

    // The member's position, or -1.
    int FindMember(std::string_view member) const;
};

enum class ObjectKind : std::uint8_t { Class, Array, String };

struct Object {
    ObjectKind kind = ObjectKind::Class;
    // A value-type instance (a struct element, an enumeration value): written in place
    // wherever it is used instead of once by reference.
    bool inPlace = false;
    ArrayKind arrayKind = ArrayKind::SinglePrimitive;  // Array
    // Array of bare primitives (SinglePrimitive, or Binary with a primitive element type):
    // the element type.
    PrimitiveType primitive = {};
    std::int32_t id = 0;  // the id it had in the file it was read from; 0 if built
    // Class: its class, in Graph::classes. Binary array: its element type, in
    // Graph::elementTypes. String: its text, in Graph::texts.
    std::uint32_t info = 0;
    // Class: one value per member, in the class's order; Array: the elements. They live
    // in Graph::values, [first, first + count).
    std::uint32_t first = 0;
    std::uint32_t count = 0;

    // Elements stored as bare primitive values rather than records.
    bool hasBareElements() const { return kind == ObjectKind::Array && primitive != PrimitiveType{}; }
};

struct Graph {
    std::vector<std::string> libraries;
    std::vector<ClassInfo> classes;
    std::vector<Object> objects;
    std::vector<Value> values;             // the members and elements of all objects
    std::vector<MemberType> elementTypes;  // of binary arrays
    std::vector<std::string> texts;        // of strings, and Decimal values as the file spells them
    ObjectIndex root = 0;

    std::uint32_t AddLibrary(std::string name);
    std::uint32_t AddClass(ClassInfo info);
    // The Add functions below return the new object; its values start out null and are set
    // through Values(). Adding objects may move values, so take spans after adding.
    ObjectIndex AddClassObject(std::uint32_t classIndex, bool inPlace = false);
    ObjectIndex AddPrimitiveArray(PrimitiveType type, std::size_t length);
    // A single-dimension binary array with the given element type.
    ObjectIndex AddBinaryArray(MemberType elementType, std::size_t length);
    // An object[] or string[].
    ObjectIndex AddObjectArray(ArrayKind kind, std::size_t length);
    ObjectIndex AddString(std::string text);

    std::span<Value> Values(const Object& o) { return {values.data() + o.first, o.count}; }
    std::span<const Value> Values(const Object& o) const { return {values.data() + o.first, o.count}; }
    std::span<Value> Values(ObjectIndex index) { return Values(objects[index]); }
    std::span<const Value> Values(ObjectIndex index) const { return Values(objects[index]); }
    const ClassInfo& ClassOf(const Object& o) const { return classes[o.info]; }
    const std::string& Text(const Object& o) const { return texts[o.info]; }
    // An array's element type (Object for object[], String for string[]).
    MemberType ElementType(const Object& o) const;
};

}  // namespace nrbf
