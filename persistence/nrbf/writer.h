// Writes an object graph as MS-NRBF, record for record as the platform's binary object
// serializer writes the same graph:
//   - the header, then the root (object id 1), then the objects it refers to, breadth
//     first, in the order they are first met; an object met twice is written once;
//   - one id counter for everything, in writing order: objects get theirs when first
//     referenced, a library when first needed, an in-place (value-type) object the next
//     value negated each time it is written; a second reference to an object uses up a
//     value too, unless that object's id was the last one looked up (when referenced, or
//     when taken from the queue to be written), so ids can have gaps;
//   - the first object of each class carries the member names and types, later ones point
//     back to it with class-with-id records;
//   - one null as ObjectNull, a run of nulls in an array as one ObjectNullMultiple256 (or
//     ObjectNullMultiple from 256 on).
#pragma once

#include <cstdint>
#include <vector>

#include "persistence/nrbf/graph.h"

namespace nrbf {

// The graph must be well formed: value and class indices in range, one value per member,
// primitive values where the member types say so, and no in-place object inside itself
// (graphs from Read and from the save mapping always are).
std::vector<std::uint8_t> Write(const Graph& graph);

}  // namespace nrbf
