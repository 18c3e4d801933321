// libFuzzer entry point setting the one-pass save codec against the graph path: for any
// input, a record the one-pass reader accepts is the very record the graph reader gives,
// and a file the graph reader refuses the one-pass reader refuses too. For every record the
// graph reader gives, the one-pass writer writes the graph writer's bytes, and the one-pass
// reader reads them back. Records are compared by the bytes the writer gives for them,
// which hold every stored member bit for bit. Built with clang's -fsanitize=fuzzer (target
// fuzz_one_pass); the replay program runs it over the corpus with any compiler.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>

#include "persistence/nrbf/reader.h"
#include "persistence/nrbf/writer.h"
#include "persistence/one_pass.h"
#include "persistence/record_codec.h"
#include "persistence/save_classes.h"

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "one-pass codec fuzz check failed: %s\n", what);
    std::abort();
}

template <class Record, class ReadOnePass, class FromGraph, class WriteOnePass, class ToGraph>
void Check(std::span<const std::uint8_t> bytes, ReadOnePass readOnePass, FromGraph fromGraph,
           WriteOnePass writeOnePass, ToGraph toGraph) {
    auto fast = readOnePass(bytes);
    auto graph = nrbf::Read(bytes, {save::KnownClasses()});
    nrbf::Result<std::unique_ptr<Record>> slow = graph ? fromGraph(*graph) : nrbf::Result<std::unique_ptr<Record>>(graph.error());
    if (fast) {
        if (!slow) Broken("the one-pass reader accepts a file the graph reader refuses");
        if (writeOnePass(**fast) != writeOnePass(**slow)) Broken("the two readers read different records");
    } else if (fast.error().message.empty()) {
        Broken("an error without a message");
    }
    if (!slow) return;
    const auto written = writeOnePass(**slow);
    if (written != nrbf::Write(toGraph(**slow))) Broken("the one-pass writer's bytes differ from the graph writer's");
    auto back = readOnePass(written);
    if (!back) Broken("the one-pass reader refuses what the one-pass writer wrote");
    if (writeOnePass(**back) != written) Broken("the one-pass reader reads back another record");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    Check<PlayerManager>(bytes, save::one_pass::ReadPlayer, save::PlayerFromGraph, save::one_pass::WritePlayer,
                         save::PlayerToGraph);
    Check<SettingsGame>(bytes, save::one_pass::ReadSettings, save::SettingsFromGraph, save::one_pass::WriteSettings,
                        save::SettingsToGraph);
    return 0;
}
