// AES-128 block cipher (FIPS-197), electronic codebook mode in place; used to read the old profile files.
#pragma once

#include <cstdint>
#include <string_view>

class AES {
public:
    static constexpr int kBlockSize = 16;
    static constexpr int kKeySize = 16;

    // Expands the 16-byte key into the 11 round keys.
    explicit AES(const unsigned char key[kKeySize]);

    // Encipher or decipher in place the 16-byte blocks at offsets 0, 16, 32, ... below length; a trailing
    // part shorter than a block is left as it is.
    void Cipher(void* data, int length) const;
    void InvCipher(void* data, int length) const;

    // Reads a key written as 32 hexadecimal digits (either case). False when the text is not such a key.
    static bool KeyFromHex(std::string_view hex, unsigned char key[kKeySize]);

private:
    void encryptBlock(unsigned char* block) const;
    void decryptBlock(unsigned char* block) const;

    unsigned char m_roundKeys[11][16];
};
