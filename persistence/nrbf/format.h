// The codes of the MS-NRBF binary format: record kinds, member type kinds and primitive types.
#pragma once

#include <cstdint>
#include <string_view>

namespace nrbf {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

// How a member's type is described in a class record.
enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// The record shapes an array can be stored in. Single-dimension binary arrays are the only
// binary arrays the game reads or writes.
enum class ArrayKind : std::uint8_t {
    SinglePrimitive,  // ArraySinglePrimitive: raw values of one primitive type
    SingleObject,     // ArraySingleObject: object[] elements, each a record
    SingleString,     // ArraySingleString: string[] elements, each a record
    Binary,           // BinaryArray, one dimension, lower bound 0, with an element type
};

// True for the primitive types that may stand as a member's or an array element's value
// (Null and String only appear as codes inside other structures).
constexpr bool IsValuePrimitive(std::uint8_t code) {
    return code >= 1 && code <= 16 && code != 4;
}

// Bytes of a fixed-size primitive; 0 for the variable-size ones (Char, Decimal).
constexpr int FixedSize(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte: return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return 8;
    default: return 0;
    }
}

std::string_view RecordTypeName(std::uint8_t code);
std::string_view PrimitiveTypeName(PrimitiveType type);

}  // namespace nrbf
