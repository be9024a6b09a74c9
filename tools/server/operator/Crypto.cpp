/*
 * Wraps libsodium's password hashing, random bytes and digests as plain strings. HashPassword and
 * VerifyPassword first ask CryptoReady, which starts the library once per process, and give no
 * hash and no match if that failed. HashPassword and NeedsRehash both pass their limits through
 * Effective, so a fresh hash is not at once judged outdated.
 */
#include "operator/Crypto.h"

#include <sodium.h>

#include <algorithm>
#include <atomic>

namespace oper {
namespace {

std::atomic<uint64_t> verifications{0};

// Raises each cost on its own, so a zero or low value becomes the interactive limit and a higher
// one stays.
PasswordLimits Effective(PasswordLimits limits) {
    limits.ops = std::max<uint64_t>(limits.ops, crypto_pwhash_OPSLIMIT_INTERACTIVE);
    limits.memory = std::max<size_t>(limits.memory, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    return limits;
}

std::string Hex(const unsigned char* data, size_t size) {
    // sodium_bin2hex also writes a closing NUL: 32 bytes need 65 characters, and pop_back leaves
    // 64.
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), data, size);
    out.pop_back();
    return out;
}

}  // namespace

PasswordLimits PasswordLimits::Interactive() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

bool CryptoReady() {
    // sodium_init returns 1 when the library is already running, so only a negative result is a
    // failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<std::string> HashPassword(std::string_view password, PasswordLimits limits) {
    if (!CryptoReady()) return std::nullopt;
    limits = Effective(limits);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), limits.ops, limits.memory) != 0) return std::nullopt;
    return std::string(out);
}

bool VerifyPassword(std::string_view encoded, std::string_view password) {
    if (!CryptoReady() || encoded.size() >= crypto_pwhash_STRBYTES) return false;
    // libsodium reads a NUL-terminated string, which a string_view need not be; the size check
    // above leaves at least one zero at the end.
    char text[crypto_pwhash_STRBYTES] = {};
    std::copy(encoded.begin(), encoded.end(), text);
    verifications.fetch_add(1, std::memory_order_relaxed);
    return crypto_pwhash_str_verify(text, password.data(), password.size()) == 0;
}

uint64_t PasswordVerifications() { return verifications.load(std::memory_order_relaxed); }

bool NeedsRehash(std::string_view encoded, PasswordLimits limits) {
    if (!CryptoReady() || encoded.size() >= crypto_pwhash_STRBYTES) return true;
    limits = Effective(limits);
    char text[crypto_pwhash_STRBYTES] = {};
    std::copy(encoded.begin(), encoded.end(), text);
    return crypto_pwhash_str_needs_rehash(text, limits.ops, limits.memory) != 0;
}

std::string NewToken() {
    CryptoReady();
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return Hex(bytes, sizeof bytes);
}

std::string TokenDigest(std::string_view token) {
    CryptoReady();
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                       nullptr, 0);
    return Hex(digest, sizeof digest);
}

bool SameSecret(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    return a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace oper
