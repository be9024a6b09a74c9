// Password hashes (Argon2id) and random tokens, over libsodium.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace oper {

// Argon2id costs; never below libsodium's interactive limits.
struct PasswordLimits {
    uint64_t ops = 0;   // 0: the interactive limit
    size_t memory = 0;  // bytes; 0: the interactive limit
    static PasswordLimits Interactive();
};

// False when libsodium cannot start (no entropy source); everything below needs it.
bool CryptoReady();

// The encoded hash ("$argon2id$..."), or nothing when the hash could not be made (out of memory).
std::optional<std::string> HashPassword(std::string_view password, PasswordLimits limits);
bool VerifyPassword(std::string_view encoded, std::string_view password);
// The verifications this process has run, each a hash's time (tests count what a login costs).
uint64_t PasswordVerifications();
// Whether a stored hash was made with other limits than these (rehash it at the next login).
bool NeedsRehash(std::string_view encoded, PasswordLimits limits);

// 256 random bits as 64 lowercase hex digits.
std::string NewToken();
// The stored form of a token: its BLAKE2b-256 digest in hex, so a read of the store gives no credential.
std::string TokenDigest(std::string_view token);
// Equal texts, compared in time that does not depend on where they differ.
bool SameSecret(std::string_view a, std::string_view b);

}  // namespace oper
