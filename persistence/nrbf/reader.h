// Reads one MS-NRBF object graph from bytes.
//
// The reader is meant for files from outside: it never loads or names a type, uses an
// explicit stack instead of recursion, checks every length against the bytes that remain
// before it allocates, computes sizes in 64 bits, and reports every problem as a typed
// Error. Its memory stays within a small multiple of the input, plus at most a million
// elements from runs of nulls (a run is one record however long). It stops at the
// message-end record; whatever follows is ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "persistence/nrbf/error.h"
#include "persistence/nrbf/graph.h"

namespace nrbf {

// What the reader knows of a class beyond the file. A class record without member types
// (ClassWithMembers) stores primitive members as bare values whose type only the class's
// owner knows; without an entry here such members are read as self-describing records.
struct KnownClass {
    std::string name;
    std::vector<std::pair<std::string, PrimitiveType>> primitiveMembers;
};

struct ReadOptions {
    std::span<const KnownClass> knownClasses;
};

// `consumed`, when given, receives the number of bytes up to and including the message end.
Result<Graph> Read(std::span<const std::uint8_t> bytes, const ReadOptions& options = {},
                   std::size_t* consumed = nullptr);

}  // namespace nrbf
