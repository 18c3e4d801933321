// Our side of the check against the platform serializer (run by run_peer_check.sh):
//   peer_check write-player FILE FLOORS VARIANT   the sample record, written by our writer
//   peer_check write-settings FILE VARIANT
//   peer_check dump FILE                          a record file read by our reader, printed as
//                                                 the peer program prints what it reads
//   peer_check rewrite IN OUT                     any file, read and written again
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "persistence/nrbf/reader.h"
#include "persistence/nrbf/writer.h"
#include "persistence/record_codec.h"
#include "persistence/save_classes.h"
#include "tests/persistence/peer_dump.h"
#include "tests/persistence/sample_record.h"

namespace {

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int Dump(const std::string& path) {
    const auto bytes = ReadBytes(path);
    if (auto player = save::DecodePlayer(bytes)) {
        std::cout << peer::Dump(**player);
        return 0;
    } else if (player.error().code != nrbf::ErrorCode::WrongRootType) {
        std::cerr << path << ": " << player.error().message << "\n";
        return 1;
    }
    auto settings = save::DecodeSettings(bytes);
    if (!settings) {
        std::cerr << path << ": " << settings.error().message << "\n";
        return 1;
    }
    std::cout << peer::Dump(**settings);
    return 0;
}

int Rewrite(const std::string& in, const std::string& out) {
    auto graph = nrbf::Read(ReadBytes(in), {save::KnownClasses()});
    if (!graph) {
        std::cerr << in << ": " << graph.error().message << "\n";
        return 1;
    }
    return WriteBytes(out, nrbf::Write(*graph)) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "write-player") {
        return WriteBytes(args[1], save::EncodePlayer(*sample::Player(std::stoi(args[2]), args[3]))) ? 0 : 1;
    }
    if (args.size() == 3 && args[0] == "write-settings") {
        SettingsGame s;
        if (args[2] == "changed") {
            s.isFirstTimeStatus = false;
            s.localizedLanguage = 3;
            s.isSound = false;
        }
        return WriteBytes(args[1], save::EncodeSettings(s)) ? 0 : 1;
    }
    if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
    if (args.size() == 3 && args[0] == "rewrite") return Rewrite(args[1], args[2]);
    std::cerr << "usage: peer_check write-player FILE FLOORS plain|fresh | write-settings FILE defaults|changed"
                 " | dump FILE | rewrite IN OUT\n";
    return 2;
}
