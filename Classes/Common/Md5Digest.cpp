// MD5 message digest (RFC 1321).
#include "Common/Md5Digest.h"

#include <cstring>

namespace {

// One constant per step, added in transform under the step number; order and values both shape the
// digest.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Rotation amounts by step: each row serves one round of 16 steps and repeats four values.
constexpr int kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
};

// n must lie between 1 and 31, as shifting a 32-bit value by 32 is undefined; kShift stays within
// 4 to 23.
uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

// Ready for update at once. Full blocks go from m_buffer through transform into m_state, and
// m_digest stays zero until finish fills it.
Md5Digest::Md5Digest() : m_state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, m_buffer{}, m_digest{} {}

Md5Digest::Md5Digest(const void* data, size_t length) : Md5Digest() {
    update(data, length);
    finish();
}

void Md5Digest::update(const void* data, size_t length) {
    const unsigned char* in = static_cast<const unsigned char*>(data);
    // Bytes waiting in m_buffer, worked out before the count grows: after 70 bytes it is 560 / 8 %
    // 64 = 6.
    size_t used = static_cast<size_t>((m_bitCount / 8) % 64);
    m_bitCount += static_cast<uint64_t>(length) * 8;
    while (length > 0) {
        // Takes no more than completes the block: with 60 bytes waiting and 10 given, 4 are taken
        // now and 6 start the next block.
        size_t take = 64 - used < length ? 64 - used : length;
        std::memcpy(m_buffer + used, in, take);
        used += take;
        in += take;
        length -= take;
        if (used == 64) {
            transform(m_buffer);
            used = 0;
        }
    }
}

void Md5Digest::finish() {
    // Padding a second time would change the digest.
    if (m_finished) return;
    unsigned char lengthBytes[8];
    // The message length must be saved before padding, because the update calls below raise
    // m_bitCount too.
    for (int i = 0; i < 8; ++i) lengthBytes[i] = static_cast<unsigned char>(m_bitCount >> (8 * i));
    // Pad with a one bit and zeros to 56 bytes modulo 64, then the 64-bit bit count, low byte first.
    static const unsigned char padding[64] = {0x80};
    size_t used = static_cast<size_t>((m_bitCount / 8) % 64);
    // From 56 bytes on the length no longer fits, so the padding runs into another block: 3 used
    // bytes get 53 more, 60 get 60. The result is between 1 and 64, which the padding array can
    // supply.
    size_t padLength = used < 56 ? 56 - used : 120 - used;
    update(padding, padLength);
    // These 8 bytes complete the block, so update transforms it and m_state is final before it is
    // copied out.
    update(lengthBytes, 8);
    for (int i = 0; i < 4; ++i) {
        for (int b = 0; b < 4; ++b) m_digest[i * 4 + b] = static_cast<unsigned char>(m_state[i] >> (8 * b));
    }
    m_finished = true;
}

std::string Md5Digest::toString() const {
    static const char hex[] = "0123456789abcdef";
    std::string out(32, '0');
    for (int i = 0; i < 16; ++i) {
        out[2 * i] = hex[m_digest[i] >> 4];
        out[2 * i + 1] = hex[m_digest[i] & 0x0f];
    }
    return out;
}

void Md5Digest::transform(const unsigned char block[64]) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        // Assembling words low byte first gives the same result on any machine. The casts come
        // before the shifts so that a high byte does not overflow int.
        x[i] = static_cast<uint32_t>(block[4 * i]) | static_cast<uint32_t>(block[4 * i + 1]) << 8 |
               static_cast<uint32_t>(block[4 * i + 2]) << 16 | static_cast<uint32_t>(block[4 * i + 3]) << 24;
    }
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            // Each round visits the 16 words in another order; here step 16 reads word 1 and step
            // 17 word 6.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // Computed before the variables move along, since it needs all four old values. The
        // unsigned sums wrap modulo 2^32, as the algorithm requires.
        uint32_t next = b + rotl(a + f + kSine[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // Adding to the previous state, rather than replacing it, chains this block to the ones
    // before.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}
