// AES-128 block cipher (FIPS-197), electronic codebook mode in place; used to read the old profile files.
#include "Common/AES.h"

#include <array>
#include <cstring>

namespace {

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr unsigned char gmul(unsigned char a, unsigned char b) {
    // Shift-and-add: p collects a times each set bit of b, with a doubled at every step. For
    // gmul(0x80, 2) the doubling overflows, a becomes 0x1b, and that is the result.
    unsigned char p = 0;
    while (b) {
        if (b & 1) p ^= a;
        // The top bit must be read before the shift drops it; 0x1b then stands in for the lost
        // x^8.
        bool carry = a & 0x80;
        a = static_cast<unsigned char>(a << 1);
        if (carry) a ^= 0x1b;
        b >>= 1;
    }
    return p;
}

// The two boxes undo each other: inv[sbox[x]] is x for every byte.
struct Tables {
    std::array<unsigned char, 256> sbox{};
    std::array<unsigned char, 256> inv{};
};

// The substitution box: multiplicative inverse followed by the affine transform of the standard. The inverses
// come from powers of the generator 3 (x^-1 = 3^(255 - log x)): about 19 thousand constant-evaluation steps,
// where searching for each inverse took 1.7 million, past clang's limit of about one million.
constexpr Tables makeTables() {
    std::array<unsigned char, 256> power{};
    std::array<unsigned char, 256> logOf{};
    unsigned char p = 1;
    for (int i = 0; i < 255; ++i) {
        power[i] = p;
        // The powers of 3 run through all 255 nonzero bytes, so every one gets a logarithm;
        // logOf[0] stays unset in meaning and is not consulted.
        logOf[p] = static_cast<unsigned char>(i);
        p = gmul(p, 3);
    }
    Tables t;
    for (int x = 0; x < 256; ++x) {
        // Zero has no inverse and stands for itself. The remainder matters for x = 1: its
        // logarithm 0 gives 255, which wraps to power[0] = 1, while power[255] is never filled.
        unsigned char invx = x == 0 ? 0 : power[(255 - logOf[x]) % 255];
        unsigned char s = invx;
        unsigned char r = invx;
        for (int i = 0; i < 4; ++i) {
            // One more rotation to the left each time, so s ends as the inverse XORed with its
            // rotations by 1, 2, 3 and 4 bits.
            r = static_cast<unsigned char>((r << 1) | (r >> 7));
            s ^= r;
        }
        s ^= 0x63;
        t.sbox[x] = s;
        t.inv[s] = static_cast<unsigned char>(x);
    }
    return t;
}

constexpr Tables kTables = makeTables();
// Checks three known entries of the standard's table at compile time, so a slip in the arithmetic
// above stops the build.
static_assert(kTables.sbox[0x00] == 0x63 && kTables.sbox[0x53] == 0xed && kTables.sbox[0xff] == 0x16);

void subBytes(unsigned char* s, const std::array<unsigned char, 256>& box) {
    for (int i = 0; i < 16; ++i) s[i] = box[s[i]];
}

void addRoundKey(unsigned char* s, const unsigned char* k) {
    // XOR undoes itself, so encryption and decryption share this step.
    for (int i = 0; i < 16; ++i) s[i] ^= k[i];
}

// The state is column-major: byte r + 4c is row r of column c. Row r rotates left by r.
void shiftRows(unsigned char* s) {
    // The copy is needed because writing in place would overwrite bytes still to be read. Byte 1
    // (row 1, column 0) comes from byte 5.
    unsigned char t[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) t[r + 4 * c] = s[r + 4 * ((c + r) % 4)];
    std::memcpy(s, t, 16);
}

void invShiftRows(unsigned char* s) {
    unsigned char t[16];
    // The same index pairs with source and target swapped: byte 1 goes back to byte 5.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) t[r + 4 * ((c + r) % 4)] = s[r + 4 * c];
    std::memcpy(s, t, 16);
}

void mixColumns(unsigned char* s) {
    for (int c = 0; c < 4; ++c) {
        unsigned char* col = s + 4 * c;
        // All four old values are kept first, since each new byte depends on the whole column.
        unsigned char a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        col[0] = gmul(a0, 2) ^ gmul(a1, 3) ^ a2 ^ a3;
        col[1] = a0 ^ gmul(a1, 2) ^ gmul(a2, 3) ^ a3;
        col[2] = a0 ^ a1 ^ gmul(a2, 2) ^ gmul(a3, 3);
        col[3] = gmul(a0, 3) ^ a1 ^ a2 ^ gmul(a3, 2);
    }
}

void invMixColumns(unsigned char* s) {
    for (int c = 0; c < 4; ++c) {
        unsigned char* col = s + 4 * c;
        unsigned char a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        // The factors 14, 11, 13 and 9 form the inverse of the 2, 3, 1, 1 matrix in this field.
        col[0] = gmul(a0, 14) ^ gmul(a1, 11) ^ gmul(a2, 13) ^ gmul(a3, 9);
        col[1] = gmul(a0, 9) ^ gmul(a1, 14) ^ gmul(a2, 11) ^ gmul(a3, 13);
        col[2] = gmul(a0, 13) ^ gmul(a1, 9) ^ gmul(a2, 14) ^ gmul(a3, 11);
        col[3] = gmul(a0, 11) ^ gmul(a1, 13) ^ gmul(a2, 9) ^ gmul(a3, 14);
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

AES::AES(const unsigned char key[kKeySize]) {
    // Key expansion: 44 words, word i = word i-4 ^ (word i-1, rotated, substituted and with Rcon every 4th).
    unsigned char* w = &m_roundKeys[0][0];
    std::memcpy(w, key, 16);
    unsigned char rcon = 1;
    for (int i = 4; i < 44; ++i) {
        unsigned char t[4];
        std::memcpy(t, w + 4 * (i - 1), 4);
        if (i % 4 == 0) {
            // Saved because t[0] is overwritten before the rotation needs it for the last byte.
            unsigned char first = t[0];
            t[0] = kTables.sbox[t[1]] ^ rcon;
            t[1] = kTables.sbox[t[2]];
            t[2] = kTables.sbox[t[3]];
            t[3] = kTables.sbox[first];
            // Doubling in the field, not plain doubling: after 0x80 at word 32, word 36 gets 0x1b.
            rcon = gmul(rcon, 2);
        }
        for (int b = 0; b < 4; ++b) w[4 * i + b] = w[4 * (i - 4) + b] ^ t[b];
    }
}

void AES::encryptBlock(unsigned char* s) const {
    addRoundKey(s, m_roundKeys[0]);
    for (int round = 1; round < 10; ++round) {
        subBytes(s, kTables.sbox);
        shiftRows(s);
        mixColumns(s);
        addRoundKey(s, m_roundKeys[round]);
    }
    // The last round has no mixColumns, so it stands outside the loop.
    subBytes(s, kTables.sbox);
    shiftRows(s);
    addRoundKey(s, m_roundKeys[10]);
}

void AES::decryptBlock(unsigned char* s) const {
    addRoundKey(s, m_roundKeys[10]);
    for (int round = 9; round > 0; --round) {
        invShiftRows(s);
        subBytes(s, kTables.inv);
        // The key comes off before the columns are unmixed, the exact reverse of encryption, so
        // the same round keys serve unchanged.
        addRoundKey(s, m_roundKeys[round]);
        invMixColumns(s);
    }
    invShiftRows(s);
    subBytes(s, kTables.inv);
    addRoundKey(s, m_roundKeys[0]);
}

void AES::Cipher(void* data, int length) const {
    unsigned char* p = static_cast<unsigned char*>(data);
    // Only whole blocks are processed: with a length of 40, bytes 32 to 39 stay as they were.
    for (int off = 0; off + kBlockSize <= length; off += kBlockSize) encryptBlock(p + off);
}

void AES::InvCipher(void* data, int length) const {
    unsigned char* p = static_cast<unsigned char*>(data);
    for (int off = 0; off + kBlockSize <= length; off += kBlockSize) decryptBlock(p + off);
}

bool AES::KeyFromHex(std::string_view hex, unsigned char key[kKeySize]) {
    if (hex.size() != 2 * kKeySize) return false;
    // Decoded into a local buffer, so a bad digit halfway leaves the caller's key untouched.
    unsigned char out[kKeySize];
    for (int i = 0; i < kKeySize; ++i) {
        int hi = hexValue(hex[2 * i]), lo = hexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        // The first digit is the high half: "3a" gives 3 * 16 + 10 = 58.
        out[i] = static_cast<unsigned char>(hi << 4 | lo);
    }
    std::memcpy(key, out, kKeySize);
    return true;
}
