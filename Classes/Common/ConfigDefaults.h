// The configuration keys and their built-in defaults; the package's config.ini is written from this table.
#pragma once

#include <string_view>

namespace ConfigDefaults {

struct Entry {
    std::string_view key;
    std::string_view value;
};

inline constexpr std::string_view kOddsServer = "odds_server";      // base address of the odds server
inline constexpr std::string_view kStatsServer = "stats_server";    // base address of the statistics server
inline constexpr std::string_view kTimeServer = "time_server";      // base address of the time server
inline constexpr std::string_view kShareLink = "share_link";        // the game's page, leading the share message
inline constexpr std::string_view kIdSalt = "id_salt";              // prefix of the text hashed into the player id
inline constexpr std::string_view kOldProfileKey = "old_profile_key";  // AES-128 key of the old profile, 32 hex digits

// No real server exists for this build: the servers default to the loopback address.
// The salt and the old-profile key are part of the installed game's identity and files:
// they must never change once released.
inline constexpr Entry kEntries[] = {
    {kOddsServer, "http://127.0.0.1:8080"},
    {kStatsServer, "http://127.0.0.1:8080"},
    {kTimeServer, "http://127.0.0.1:8080"},
    {kShareLink, "http://127.0.0.1:8080/Mirefin/"},
    {kIdSalt, "ReOZEB51Eiqf0TMvxEPCjZ75yxE9rBzveWI"},
    {kOldProfileKey, "9ae3679cd57fac5f9f51e8580b8daea1"},
};

// The default of a key; empty for a key that is not in the table.
constexpr std::string_view defaultFor(std::string_view key) {
    for (const Entry& e : kEntries) {
        if (e.key == key) return e.value;
    }
    return {};
}

constexpr bool isPrintable(std::string_view text) {
    for (char c : text) {
        if (c < 0x21 || c > 0x7e) return false;
    }
    return true;
}

static_assert(defaultFor(kIdSalt).size() == 35 && isPrintable(defaultFor(kIdSalt)),
              "the identifier salt is 35 printable characters");
static_assert(defaultFor(kOldProfileKey).size() == 32, "the old-profile key is 16 bytes in hex");

}  // namespace ConfigDefaults
