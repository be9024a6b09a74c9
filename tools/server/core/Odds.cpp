/*
 * Joins the tokens of an odds file into one '|'-separated text, checks such a text and hashes it.
 * The check works in two passes: it splits the text and tests each token alone, then walks the
 * list by position through a fixed block, four tables that each lead with their count, and a fixed
 * tail. The three public functions share no state, and the conversion does not run the check on
 * its own result.
 */
#include "server/Odds.h"

#include <sodium.h>

#include <string_view>
#include <vector>

#include "Rules/OddsCodec.h"
#include "Rules/OddsTables.h"

namespace server {

namespace {

constexpr size_t kFixedTokens = 505;  // groups 1 to 15
constexpr size_t kTailTokens = 3 + 18;  // cool-downs, new-player script
constexpr size_t kMaxAnswerBytes = 1u << 20;

// Takes "-5" and "3.25"; refuses "5.", ".5", "+1", "1e3" and "1.2.3", since each side of the first
// dot needs 1 to 10 digits. Without a dot, "0" stands in for the fraction.
bool IsNumber(std::string_view t) {
    if (!t.empty() && t[0] == '-') t.remove_prefix(1);
    const size_t dot = t.find('.');
    const std::string_view whole = t.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view("0") : t.substr(dot + 1);
    auto digits = [](std::string_view d) {
        if (d.empty() || d.size() > 10) return false;
        for (char c : d) {
            if (c < '0' || c > '9') return false;
        }
        return true;
    };
    return digits(whole) && digits(fraction);
}

}  // namespace

std::string AnswerFromOddsFile(const std::string& bytes) {
    rules::OddsTables tables = rules::OddsTables::BuiltIn();
    rules::ReadOddsBytes(tables, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    std::string answer;
    for (const std::string& token : rules::AnswerTokens(tables)) {
        if (!answer.empty()) answer += '|';
        answer += token;
    }
    return answer;
}

std::optional<std::string> CheckAnswer(const std::string& answer) {
    if (answer.size() > kMaxAnswerBytes) return "longer than 1 MiB";
    std::vector<std::string_view> tokens;
    std::string_view rest(answer);
    while (true) {
        const size_t bar = rest.find('|');
        const std::string_view token = rest.substr(0, bar);
        // An empty answer ends here too, as its one token is empty, so count[0] below has a
        // character to read.
        if (token.empty()) return "an empty token (\"||\" or a \"|\" at an end) moves every later table";
        if (!IsNumber(token)) return "token " + std::to_string(tokens.size() + 1) + " is not a number";
        tokens.push_back(token);
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
    size_t at = kFixedTokens;
    for (int zone = 0; zone < 4; ++zone) {
        if (at >= tokens.size()) return "the answer ends before the treasure-box table of zone " + std::to_string(zone);
        const std::string_view count = tokens[at++];
        if (count.find('.') != std::string_view::npos || count[0] == '-') {
            return "the treasure-box count of zone " + std::to_string(zone) + " is not a count";
        }
        const size_t n = std::stoul(std::string(count));
        // Bounding n by the token total first keeps 2 * n small.
        if (n > tokens.size() || at + 2 * n > tokens.size()) {
            return "the treasure-box table of zone " + std::to_string(zone) + " has fewer entries than its count";
        }
        at += 2 * n;
    }
    // Box counts of 1, 0, 0, 0 put at on 505 + 4 + 2 = 511, so exactly 532 tokens pass.
    if (tokens.size() != at + kTailTokens) {
        return "expected " + std::to_string(at + kTailTokens) + " tokens, found " + std::to_string(tokens.size());
    }
    return std::nullopt;
}

std::string AnswerHash(const std::string& answer) {
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(answer.data()), answer.size(), nullptr, 0);
    // Two digits a byte, and the closing zero sodium_bin2hex writes.
    char hex[sizeof hash * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return hex;
}

}  // namespace server
