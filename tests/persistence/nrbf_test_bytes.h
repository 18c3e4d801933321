// Hand-made MS-NRBF streams for the reader and damage tests, and helpers to load the golden
// files written by the platform serializer.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace nrbf_test {

// Appends little-endian fields and length-prefixed strings; each call returns *this.
struct Bytes {
    std::vector<std::uint8_t> b;

    Bytes& u8(int v) {
        b.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    Bytes& i16(int v) { return u8(v).u8(v >> 8); }
    Bytes& i32(std::int32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<int>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& i64(std::int64_t v) {
        for (int i = 0; i < 8; ++i) u8(static_cast<int>(static_cast<std::uint64_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& str(std::string_view s) {
        std::uint32_t n = static_cast<std::uint32_t>(s.size());
        do {
            u8(static_cast<int>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
            n >>= 7;
        } while (n);
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& append(const Bytes& other) {
        b.insert(b.end(), other.b.begin(), other.b.end());
        return *this;
    }

    // Records.
    Bytes& header(std::int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
    Bytes& library(std::int32_t id, std::string_view name = "Lib") { return u8(12).i32(id).str(name); }
    Bytes& end() { return u8(11); }
    Bytes& ref(std::int32_t id) { return u8(9).i32(id); }
    Bytes& null() { return u8(10); }
    // ClassWithMembersAndTypes with primitive Int32 members named a, b, ...
    Bytes& intClass(std::int32_t id, std::string_view name, int members, std::int32_t lib) {
        u8(5).i32(id).str(name).i32(members);
        for (int i = 0; i < members; ++i) str(std::string(1, static_cast<char>('a' + i)));
        for (int i = 0; i < members; ++i) u8(0);
        for (int i = 0; i < members; ++i) u8(8);
        return i32(lib);
    }
    Bytes& primitiveArray(std::int32_t id, std::int32_t length, int type) { return u8(15).i32(id).i32(length).u8(type); }
};

inline std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A golden file of tests/persistence/data.
inline std::vector<std::uint8_t> Golden(std::string_view name) {
    return ReadFile(std::string(STOREYS_TEST_DATA_DIR) + "/" + std::string(name));
}

}  // namespace nrbf_test
