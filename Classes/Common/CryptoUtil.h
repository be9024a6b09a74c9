// Digest helpers over Md5Digest.
#pragma once

class CryptoUtil {
public:
    // Copies the 32 lowercase hex digits of the MD5 of length bytes at data into out, without a
    // terminating zero; out is a zeroed buffer of at least 33 bytes. Nothing for a negative length.
    static void MD5(const void* data, int length, char* out);
};
