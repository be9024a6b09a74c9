/*
 * Hashes and parses an upload body, then walks its records once to build totals by coin value and
 * counts by gold value, and codes the records as zigzag varints. Packing and unpacking both visit
 * fields through one helper, so the order of writing and reading cannot drift apart. A failed
 * parse ends the work early, with sums, counts and packed bytes left empty.
 */
#include "server/PreparedUpload.h"

#include <map>

#include "server/Odds.h"

namespace server {

namespace {

// Must match the number of fields EachField visits: UnpackRoundRecords bounds its reserve by it.
constexpr size_t kFieldsARecord = 7 + 5 + 5;

// The visiting order is the stored format: moving, adding or dropping a field makes values already
// packed unreadable.
template <typename F>
void EachField(RoundRecord& r, F&& f) {
    for (int32_t* x : {&r.roundNo, &r.moneyBefore, &r.stake, &r.coins, &r.caught, &r.wonGold, &r.coinValue}) f(*x);
    for (int32_t& g : r.caughtGold) f(g);
    for (int32_t& g : r.missedGold) f(g);
}

// Seven bits a byte, low bits first, the top bit set while more follow: -1 zigzags to 1, one byte;
// 64 becomes 128, written 0x80 0x01.
void AppendVarint(std::string& out, int32_t value) {
    // Zigzag, so small negative numbers stay short too.
    uint32_t v = (static_cast<uint32_t>(value) << 1) ^ static_cast<uint32_t>(value >> 31);
    while (v >= 0x80) {
        out += static_cast<char>((v & 0x7f) | 0x80);
        v >>= 7;
    }
    out += static_cast<char>(v);
}

bool ReadVarint(std::string_view in, size_t& at, int32_t& value) {
    uint32_t v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (at >= in.size()) return false;
        const auto byte = static_cast<unsigned char>(in[at++]);
        // Four bytes carry 28 bits, leaving 4 for the fifth.
        if (shift == 28 && byte > 0x0f) return false;  // more than 32 bits
        v |= static_cast<uint32_t>(byte & 0x7f) << shift;
        if (!(byte & 0x80)) {
            value = static_cast<int32_t>((v >> 1) ^ (0u - (v & 1)));
            return true;
        }
    }
    return false;
}

}  // namespace

std::string PackRoundRecords(const std::vector<RoundRecord>& records) {
    std::string out;
    out.reserve(records.size() * kFieldsARecord * 2);
    // Works on a copy, because EachField needs a record it may change.
    for (RoundRecord r : records) EachField(r, [&](int32_t& x) { AppendVarint(out, x); });
    return out;
}

bool UnpackRoundRecords(std::string_view packed, size_t count, std::vector<RoundRecord>& records) {
    records.clear();
    size_t at = 0;
    // Each record takes at least one byte a field: a count past that is not this packing.
    records.reserve(std::min(count, packed.size() / kFieldsARecord));
    for (size_t i = 0; i < count; ++i) {
        RoundRecord r;
        bool whole = true;
        EachField(r, [&](int32_t& x) { whole = whole && ReadVarint(packed, at, x); });
        if (!whole) return false;
        records.push_back(r);
    }
    // Leftover bytes mean the count and the packing disagree.
    return at == packed.size();
}

PreparedUpload PrepareUpload(const std::string& body) {
    PreparedUpload p;
    p.hash = AnswerHash(body);
    p.parsed = ParseUpload(body);
    if (!p.parsed.ok) return p;
    std::map<int64_t, RoundSums> sums;
    std::map<int64_t, GoldCounts> golds;
    for (const RoundRecord& r : p.parsed.records) {
        RoundSums& s = sums[r.coinValue];
        s.coinValue = r.coinValue;
        ++s.rounds;
        // 32-bit terms: the sums overflow only past 2^32 rounds, far beyond any body.
        s.staked += r.stake;
        s.won += r.wonGold;
        // Widened before multiplying, since a product of two 32-bit values can overflow.
        const double stake = r.stake, won = r.wonGold;
        s.stakedSquares += stake * stake;
        s.wonSquares += won * won;
        s.products += stake * won;
        auto count = [&](int32_t g, int64_t GoldCounts::*field) {
            GoldCounts& c = golds[g];
            c.gold = g;
            ++(c.*field);
        };
        for (int32_t g : r.caughtGold) count(g, &GoldCounts::caught);
        for (int32_t g : r.missedGold) count(g, &GoldCounts::missed);
    }
    for (const auto& [value, s] : sums) p.sums.push_back(s);
    for (const auto& [value, c] : golds) p.golds.push_back(c);
    p.packedRecords = PackRoundRecords(p.parsed.records);
    return p;
}

}  // namespace server
