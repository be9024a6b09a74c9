// MD5 message digest (RFC 1321).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class Md5Digest {
public:
    Md5Digest();
    // Digests length bytes at data.
    Md5Digest(const void* data, size_t length);

    // Incremental use: any number of update calls, then finish (once).
    void update(const void* data, size_t length);
    void finish();

    // The 16-byte digest (valid after finish).
    const unsigned char* digest() const { return m_digest; }
    // 32 lowercase hexadecimal digits, most significant nibble of each byte first.
    std::string toString() const;

private:
    void transform(const unsigned char block[64]);

    uint32_t m_state[4];
    uint64_t m_bitCount = 0;
    unsigned char m_buffer[64];
    unsigned char m_digest[16];
    bool m_finished = false;
};
