// Object-graph helpers and the names of the format's codes.
#include "persistence/nrbf/graph.h"

#include <utility>

#include "persistence/nrbf/error.h"
#include "platform/bit_cast.h"

namespace nrbf {

// Builds a graph by appending to flat tables and handing back positions in them. Each Add function
// for an object goes through Append, which reserves the object's block of null values, and then
// fills in the fields its kind needs. Libraries, classes, element types and texts sit in tables of
// their own, and an object's info field selects the entry. Nothing here removes or reorders
// entries, so an index stays good while the tables grow. The rest converts floating-point values
// to and from raw bits and names codes for messages.
Value Value::Single(float v) { return Primitive(PrimitiveType::Single, engine::BitCast<std::uint32_t>(v)); }
Value Value::Double(double v) { return Primitive(PrimitiveType::Double, engine::BitCast<std::uint64_t>(v)); }
float Value::AsSingle() const { return engine::BitCast<float>(static_cast<std::uint32_t>(bits)); }
double Value::AsDouble() const { return engine::BitCast<double>(bits); }

// A linear search by exact, case-sensitive name; when a name occurs twice the first position wins.
int ClassInfo::FindMember(std::string_view member) const {
    for (std::size_t i = 0; i < memberNames.size(); ++i) {
        if (memberNames[i] == member) return static_cast<int>(i);
    }
    return -1;
}

// Equal names are not merged: adding one twice gives two indices.
std::uint32_t Graph::AddLibrary(std::string name) {
    libraries.push_back(std::move(name));
    return static_cast<std::uint32_t>(libraries.size() - 1);
}

std::uint32_t Graph::AddClass(ClassInfo info) {
    classes.push_back(std::move(info));
    return static_cast<std::uint32_t>(classes.size() - 1);
}

namespace {
ObjectIndex Append(Graph& g, ObjectKind kind, std::size_t count) {
    Object& o = g.objects.emplace_back();
    o.kind = kind;
    // Taken before values grows, so it marks the start of the new block: with 5 values present and
    // a count of 3, first is 5 and values ends at 8.
    o.first = static_cast<std::uint32_t>(g.values.size());
    o.count = static_cast<std::uint32_t>(count);
    g.values.resize(g.values.size() + count, Value::Null());
    return static_cast<ObjectIndex>(g.objects.size() - 1);
}
}  // namespace

ObjectIndex Graph::AddClassObject(std::uint32_t classIndex, bool inPlace) {
    // The class must already be in the graph with its member list complete, because the number of
    // values is fixed here.
    ObjectIndex index = Append(*this, ObjectKind::Class, classes[classIndex].memberNames.size());
    objects[index].info = classIndex;
    objects[index].inPlace = inPlace;
    return index;
}

ObjectIndex Graph::AddPrimitiveArray(PrimitiveType type, std::size_t length) {
    ObjectIndex index = Append(*this, ObjectKind::Array, length);
    objects[index].arrayKind = ArrayKind::SinglePrimitive;
    objects[index].primitive = type;
    return index;
}

ObjectIndex Graph::AddBinaryArray(MemberType elementType, std::size_t length) {
    ObjectIndex index = Append(*this, ObjectKind::Array, length);
    Object& o = objects[index];
    o.arrayKind = ArrayKind::Binary;
    // For other element types primitive stays zero, which makes hasBareElements() false, so the
    // elements count as records.
    if (elementType.binaryType == BinaryType::Primitive) o.primitive = elementType.primitive;
    // The index is the size before the push, so it names the entry added next.
    o.info = static_cast<std::uint32_t>(elementTypes.size());
    elementTypes.push_back(std::move(elementType));
    return index;
}

ObjectIndex Graph::AddObjectArray(ArrayKind kind, std::size_t length) {
    ObjectIndex index = Append(*this, ObjectKind::Array, length);
    objects[index].arrayKind = kind;
    return index;
}

ObjectIndex Graph::AddString(std::string text) {
    // A string owns no values; its count is 0 and its content is reached through info alone.
    ObjectIndex index = Append(*this, ObjectKind::String, 0);
    objects[index].info = static_cast<std::uint32_t>(texts.size());
    texts.push_back(std::move(text));
    return index;
}

// Meaningful for arrays only, as info selects from a different table for classes and strings.
MemberType Graph::ElementType(const Object& o) const {
    switch (o.arrayKind) {
    case ArrayKind::SinglePrimitive: return MemberType::Primitive(o.primitive);
    case ArrayKind::SingleObject: return MemberType::Of(BinaryType::Object);
    case ArrayKind::SingleString: return MemberType::Of(BinaryType::String);
    case ArrayKind::Binary: break;
    }
    return elementTypes[o.info];
}

std::string_view RecordTypeName(std::uint8_t code) {
    static constexpr std::string_view names[] = {
        "SerializedStreamHeader", "ClassWithId", "SystemClassWithMembers", "ClassWithMembers",
        "SystemClassWithMembersAndTypes", "ClassWithMembersAndTypes", "BinaryObjectString",
        "BinaryArray", "MemberPrimitiveTyped", "MemberReference", "ObjectNull", "MessageEnd",
        "BinaryLibrary", "ObjectNullMultiple256", "ObjectNullMultiple", "ArraySinglePrimitive",
        "ArraySingleObject", "ArraySingleString"};
    // The table is indexed by the code itself, so its order must follow RecordType: 17 gives
    // ArraySingleString, while 18 falls through to unknown.
    if (code < std::size(names)) return names[code];
    if (code == 21) return "MethodCall";
    if (code == 22) return "MethodReturn";
    return "unknown";
}

std::string_view PrimitiveTypeName(PrimitiveType type) {
    // The question marks hold the places of 0 and 4, which PrimitiveType does not define; without
    // the second, Decimal (5) would come out as Double.
    static constexpr std::string_view names[] = {
        "?", "Boolean", "Byte", "Char", "?", "Decimal", "Double", "Int16", "Int32", "Int64",
        "SByte", "Single", "TimeSpan", "DateTime", "UInt16", "UInt32", "UInt64", "Null", "String"};
    auto code = static_cast<std::size_t>(type);
    return code < std::size(names) ? names[code] : "?";
}

std::string_view ErrorCodeName(ErrorCode code) {
    switch (code) {
    case ErrorCode::Truncated: return "Truncated";
    case ErrorCode::BadHeader: return "BadHeader";
    case ErrorCode::UnknownRecordType: return "UnknownRecordType";
    case ErrorCode::UnexpectedRecord: return "UnexpectedRecord";
    case ErrorCode::UnknownPrimitiveType: return "UnknownPrimitiveType";
    case ErrorCode::UnknownBinaryType: return "UnknownBinaryType";
    case ErrorCode::UnsupportedArray: return "UnsupportedArray";
    case ErrorCode::BadLength: return "BadLength";
    case ErrorCode::BadString: return "BadString";
    case ErrorCode::DuplicateId: return "DuplicateId";
    case ErrorCode::MissingObject: return "MissingObject";
    case ErrorCode::MissingClass: return "MissingClass";
    case ErrorCode::MissingLibrary: return "MissingLibrary";
    case ErrorCode::Cycle: return "Cycle";
    case ErrorCode::WrongRootType: return "WrongRootType";
    case ErrorCode::WrongMemberType: return "WrongMemberType";
    }
    // Reached only by a value outside the enumeration, since every enumerator returns above.
    return "Unknown";
}

}  // namespace nrbf
