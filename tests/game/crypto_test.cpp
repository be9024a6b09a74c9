// MD5 against the RFC 1321 test suite, AES-128 against the FIPS-197 example.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Common/AES.h"
#include "Common/CryptoUtil.h"
#include "Common/Md5Digest.h"

namespace {

// Known-answer checks for the digest and the block cipher. The digest is reached by two routes:
// CryptoUtil::MD5, which fills a raw buffer and is held to the suite's table, and Md5Digest, whose
// result for piecewise input is compared with its own one-shot result. The cipher tests share one
// key, plaintext and ciphertext, which the fixture decodes from hex before each test.
const std::string kLong80 =
    "12345678901234567890123456789012345678901234567890123456789012345678901234567890";

struct Md5Case {
    std::string text;
    const char* hex;
};

const Md5Case kRfcSuite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {kLong80, "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5, RfcSuiteThroughCryptoUtilWithoutTerminator) {
    for (const Md5Case& c : kRfcSuite) {
        char out[40];
        // The fill makes a write past the 32 digits visible: out[32] has to keep its '#', so a
        // caller who wants a C string must add the zero himself.
        std::memset(out, '#', sizeof out);
        CryptoUtil::MD5(c.text.data(), static_cast<int>(c.text.size()), out);
        EXPECT_EQ(std::string(out, 32), c.hex) << '"' << c.text << '"';
        EXPECT_EQ(out[32], '#') << "no terminator is written";
    }
}

TEST(Md5, PiecewiseUpdatesAcrossBlockEdgesMatchOneShot) {
    // 56..64 bytes is where the padding spills into a second block.
    for (size_t len : {55u, 56u, 63u, 64u, 65u, 80u}) {
        std::string text = kLong80.substr(0, len);
        Md5Digest whole(text.data(), text.size());
        Md5Digest pieces;
        // Steps of 7 straddle the 64-byte edge: at length 80 the tenth piece covers bytes 63 to
        // 69, and the last is cut to 3 bytes.
        for (size_t off = 0; off < len; off += 7) pieces.update(text.data() + off, std::min<size_t>(7, len - off));
        pieces.finish();
        EXPECT_EQ(pieces.toString(), whole.toString()) << len;
    }
}

// Reads two digits per byte, so hex must hold at least 2 * n characters.
void fromHex(const char* hex, unsigned char* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(std::stoi(std::string(hex + 2 * i, 2), nullptr, 16));
}

struct AesFixture : ::testing::Test {
    unsigned char key[16], plain[16], cipher[16];
    void SetUp() override {
        fromHex("000102030405060708090a0b0c0d0e0f", key, 16);
        fromHex("00112233445566778899aabbccddeeff", plain, 16);
        fromHex("69c4e0d86a7b0430d8cdb78070b4c55a", cipher, 16);
    }
};

TEST_F(AesFixture, Fips197ExampleBothDirections) {
    AES aes(key);
    unsigned char block[16];
    std::memcpy(block, plain, 16);
    aes.Cipher(block, 16);
    EXPECT_EQ(0, std::memcmp(block, cipher, 16));
    aes.InvCipher(block, 16);
    EXPECT_EQ(0, std::memcmp(block, plain, 16));
}

TEST_F(AesFixture, LengthSelectsWholeBlocksOnly) {
    AES aes(key);
    struct Case {
        int length;
        int blocksChanged;
    };
    // 40 bytes are two whole blocks and 8 left over; the third block must stay plain, so a
    // remainder is neither padded nor encrypted.
    for (Case c : {Case{0, 0}, Case{32, 2}, Case{40, 2}}) {
        unsigned char buf[48];
        for (int b = 0; b < 3; ++b) std::memcpy(buf + 16 * b, plain, 16);
        aes.Cipher(buf, c.length);
        for (int b = 0; b < 3; ++b) {
            const unsigned char* expect = b < c.blocksChanged ? cipher : plain;
            EXPECT_EQ(0, std::memcmp(buf + 16 * b, expect, 16)) << "length " << c.length << " block " << b;
        }
    }
}

TEST(AesKey, HexKeysParseAndBadOnesAreRefused) {
    unsigned char key[16] = {};
    EXPECT_TRUE(AES::KeyFromHex("000102030405060708090A0B0C0D0E0F", key));
    EXPECT_EQ(key[10], 0x0a);
    EXPECT_EQ(key[15], 0x0f);
    unsigned char untouched[16] = {};
    // Empty, too short, a bad last digit at the right length, and two digits too many.
    for (const char* bad : {"", "00010203", "000102030405060708090a0b0c0d0e0g", "000102030405060708090a0b0c0d0e0f00"}) {
        EXPECT_FALSE(AES::KeyFromHex(bad, untouched)) << bad;
    }
    EXPECT_EQ(untouched[0], 0);
}

}  // namespace
