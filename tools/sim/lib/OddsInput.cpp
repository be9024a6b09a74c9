// The odds inputs' checks around the game's codecs.
#include "sim/OddsInput.h"

#include <cctype>
#include <vector>

#include "Rules/OddsBounds.h"
#include "Rules/OddsCodec.h"

namespace sim {
namespace {

// A number as the answer writes one: an optional sign, digits, an optional fraction and exponent.
bool IsNumber(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    size_t digits = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
        size_t exp = 0;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++exp;
        if (exp == 0) return false;
    }
    return i == t.size();
}

// The game's readers refuse a table past the rules' bounds; so does the simulator, with the same check.
std::string Refusal(const rules::OddsTables& tables) {
    const std::string fault = rules::CheckOddsTables(tables);
    return fault.empty() ? fault : "odds tables refused: " + fault;
}

}  // namespace

std::string ReadOddsFile(rules::OddsTables& tables, const unsigned char* data, size_t size) {
    rules::ReadOddsBytes(tables, data, size);
    // Whole, the file is at least what its own tables write (box entries are keyed 1..n, so none merge).
    const size_t whole = rules::WriteOddsBytes(tables).size();
    if (size < whole)
        return "odds file truncated: " + std::to_string(size) + " bytes, its tables need " + std::to_string(whole);
    return Refusal(tables);
}

std::string ReadOddsAnswer(rules::OddsTables& tables, std::string_view text) {
    // A line end closes an answer saved to a file; the server's own text has none.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    size_t index = 0;
    for (size_t at = 0; at <= text.size();) {
        size_t bar = text.find('|', at);
        if (bar == std::string_view::npos) bar = text.size();
        const std::string_view token = text.substr(at, bar - at);
        if (!token.empty()) {
            if (!IsNumber(token)) return "odds answer token " + std::to_string(index + 1) + " is not a number: \"" +
                                         std::string(token.substr(0, 32)) + "\"";
            ++index;
        }
        at = bar + 1;
    }
    if (index == 0) return "odds answer holds no number";
    rules::ImportAnswer(tables, text);
    return Refusal(tables);
}

}  // namespace sim
