// Digest helpers over Md5Digest.
#include "Common/CryptoUtil.h"

#include <cstring>

#include "Common/Md5Digest.h"

// Digests the buffer in one step; the negative check comes before the cast, which would turn -1
// into a huge size.
void CryptoUtil::MD5(const void* data, int length, char* out) {
    if (length < 0 || out == nullptr) return;
    std::string hex = Md5Digest(data, static_cast<size_t>(length)).toString();
    std::memcpy(out, hex.data(), hex.size());
}
