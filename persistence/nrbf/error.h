// Typed errors of the save-format reader and a small value-or-error result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace nrbf {

enum class ErrorCode {
    Truncated,             // the input ends inside a record
    BadHeader,             // no serialization header, or an unknown format version
    UnknownRecordType,     // a record code the format does not define (or we do not read)
    UnexpectedRecord,      // a known record where it cannot stand
    UnknownPrimitiveType,  // a primitive type code outside the format's list
    UnknownBinaryType,     // a member type code outside the format's list
    UnsupportedArray,      // multi-dimensional, jagged or offset arrays
    BadLength,             // a negative length, or one the rest of the input cannot hold
    BadString,             // a malformed length prefix
    DuplicateId,           // two objects (or two libraries) with one id
    MissingObject,         // a reference to an id no record defines
    MissingClass,          // a class-with-id record pointing at no known class
    MissingLibrary,        // a class naming a library no record defines
    Cycle,                 // an object that contains itself in a way the reader cannot keep
    WrongRootType,         // the root is not the record the caller asked for
    WrongMemberType,       // a member of one of the game's records holds the wrong kind of value
};

std::string_view ErrorCodeName(ErrorCode code);

struct Error {
    ErrorCode code;
    std::string message;  // what went wrong, for the load warning; names the byte offset
};

// Either a value or an Error. Decoders return this; nothing in the reader throws.
template <class T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    // Only meaningful when !ok().
    const Error& error() const { return error_; }

private:
    std::optional<T> value_;
    Error error_{ErrorCode::Truncated, {}};
};

}  // namespace nrbf
