// libFuzzer entry point for the save-format reader: any input gives a graph or a typed error,
// and whatever the reader accepts the writer writes and the reader reads back to the very
// same bytes. Built with clang's -fsanitize=fuzzer (target fuzz_save_reader); the replay
// program runs the same function over the corpus with any compiler.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "persistence/nrbf/reader.h"
#include "persistence/nrbf/writer.h"
#include "persistence/save_classes.h"

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "save reader fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    for (bool known : {false, true}) {
        const nrbf::ReadOptions options{known ? save::KnownClasses() : std::span<const nrbf::KnownClass>{}};
        std::size_t consumed = 0;
        auto graph = nrbf::Read(bytes, options, &consumed);
        if (!graph) {
            if (graph.error().message.empty()) Broken("an error without a message");
            continue;
        }
        if (consumed > size) Broken("read past the end");
        const auto written = nrbf::Write(*graph);
        auto again = nrbf::Read(written, options);
        if (!again) Broken("the writer's output does not read back");
        if (nrbf::Write(*again) != written) Broken("writing what was read back changes the bytes");
    }
    return 0;
}
