// Our own SHA-256 and HMAC (the web build's) against published digests and against the
// OpenSSL ones the desktop signs with, across the lengths where the padding changes shape.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/request_signing.h"
#include "platform/sha256.h"

namespace {

using engine::HexText;

TEST(Sha256, PublishedDigestsAndHmacs) {
    struct Case {
        std::string key, message, digest;
    };
    const Case hashes[] = {
        {"", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const Case& c : hashes) EXPECT_EQ(HexText(engine::PortableSha256(c.message)), c.digest) << c.message;
    // HMAC-SHA256 test vectors: a short key, a text key, and a key longer than a block.
    const Case macs[] = {
        {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const Case& c : macs) {
        EXPECT_EQ(HexText(engine::PortableHmacSha256(c.key, c.message)), c.digest) << c.message;
    }
}

TEST(Sha256, AgreesWithTheDesktopsLibraryAtEveryLengthAroundTheBlocks) {
    std::mt19937 random(7);
    for (std::size_t length = 0; length < 200; ++length) {
        std::string message(length, '\0');
        for (char& c : message) c = static_cast<char>(random() & 0xff);
        const std::string key = message.substr(0, length % 97);
        ASSERT_EQ(HexText(engine::PortableSha256(message)), HexText(engine::Sha256(message))) << length;
        ASSERT_EQ(HexText(engine::PortableHmacSha256(key, message)), HexText(engine::HmacSha256(key, message)))
            << length;
    }
}

}  // namespace
