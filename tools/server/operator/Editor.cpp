/*
 * Turns odds tables into named text fields and back. EditorLayout, FormValues and ReadDraftForm
 * share one walk over the fixed and tail tables, so a number has the same field name when it is
 * laid out, filled in and read back. Box zones hold a varying number of entries, so each of the
 * three loops over them separately. ReadDraftForm runs CheckTables only on a form that parsed
 * without errors, and the notes go by the same field names.
 */
#include "operator/Editor.h"

#include <sodium.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>

#include "operator/Crypto.h"
#include "Rules/OddsBounds.h"
#include "Rules/OddsCodec.h"
#include "Rules/OddsLayout.h"

namespace oper {
namespace {

// Column names of the records; numbers in the order the description visits them.
std::vector<std::string> RecordColumns(std::string_view table) {
    // The names must follow the order in which VisitNumbers reaches a record's numbers. A table
    // not named here gets no columns, and EditorLayout then numbers them.
    if (table == "betData") return {"factor", "least gold", "most gold"};
    if (table == "putongRange") return {"least gold", "most gold"};
    if (table == "teshuRange") return {"least plays", "most plays", "least gold"};
    if (table == "niqiuTable") return {"picture", "threshold"};
    if (table == "newPlayerConfig") return {"kind", "shows", "catches"};
    if (table == "beiquData") return {"least gold", "most gold", "coin value"};
    if (table == "box") return {"tag", "odds"};
    return {};
}

// Calls leaf(path, number) for every number of a table, path being the indices after the table's name.
template <class T, class Leaf>
void WalkTable(T& v, const std::string& path, Leaf& leaf) {
    using V = std::remove_const_t<T>;
    // V drops const so that one walk serves both const tables and the mutable ones ReadDraftForm
    // writes into. A 6 by 6 table recurses once per row and calls leaf there, for instance with
    // path ".2" and number "3".
    if constexpr (std::is_array_v<V> && std::is_arithmetic_v<std::remove_extent_t<V>>) {
        // A row of plain numbers: its numbers are the columns.
        for (size_t i = 0; i < std::extent_v<V>; ++i) leaf(path, std::to_string(i), v[i]);
    } else if constexpr (std::is_array_v<V>) {
        for (size_t i = 0; i < std::extent_v<V>; ++i) WalkTable(v[i], path + "." + std::to_string(i), leaf);
    } else {
        // In a record the last part of a field name is a position in visit order. Reordering the
        // description renames fields, and the indices CheckTables writes by hand would then point
        // at other columns.
        int k = 0;
        auto each = [&](auto& number) {
            leaf(path, std::to_string(k++), number);
            return true;
        };
        rules::VisitNumbers(v, rules::kFileOrder, each);
    }
}

// Every table of the form, fixed part, tail and box zones: table(name, walker) with walker(leaf).
template <class Tables, class Table>
void WalkForm(Tables& t, Table&& table) {
    // The callback gets a walker rather than the table, so it can set up its own state before the
    // numbers and finish after them, as EditorLayout does. Box zones are not visited here.
    auto one = [&](const char* name, auto& v) {
        table(std::string(name), [&](auto& leaf) { WalkTable(v, "", leaf); });
        return true;
    };
    rules::VisitFixedTables(t, rules::kFileOrder, one);
    rules::VisitTailTables(t, one);
}

std::string Label(const std::string& path) { return path.empty() ? "" : path.substr(1); }

// The whole text must be one number: "12x", " 5" and "+5" are refused. For "12x" out is already 12
// when false is returned, so out must not be used after a failure.
bool ParseNumber(const std::string& text, int32_t& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}

// from_chars accepts "inf" and "nan", hence the finite test: a NaN is neither below 0 nor above 1
// and would pass the range checks.
bool ParseNumber(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty() && std::isfinite(out);
}

std::string Text(int32_t v) { return std::to_string(v); }
std::string Text(float v) {
    char text[32];
    // Without a precision to_chars writes the shortest text that reads back as the same float, so
    // resubmitting a shown value leaves it unchanged.
    auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return std::string(text, ec == std::errc() ? end : text);
}

std::string BoxField(int zone, int row, int k) {
    return "box." + std::to_string(zone) + "." + std::to_string(row) + "." + std::to_string(k);
}

int BoxRows(const rules::OddsTables& t, int zone) {
    auto at = t.boxGailv.find(zone);
    return (at == t.boxGailv.end() ? 0 : static_cast<int>(at->second.size())) + kSpareBoxRows;
}

}  // namespace

std::vector<EditorTable> EditorLayout(const rules::OddsTables& t) {
    std::vector<EditorTable> out;
    WalkForm(t, [&](const std::string& name, auto walk) {
        EditorTable table{name, RecordColumns(name), {}};
        auto leaf = [&](const std::string& path, const std::string& k, const auto&) {
            // Numbers arrive row by row, so a new label starts a new row. The empty test must come
            // first: back() needs a row, and a single-row table has the empty label.
            if (table.rows.empty() || table.rows.back().label != Label(path)) table.rows.push_back({Label(path), {}});
            table.rows.back().fields.push_back(name + path + "." + k);
            // Columns are added only while a row is wider than the known ones. betData starts with
            // three names and adds none; gailvTable starts with none and gets "0" to "5" from its
            // first row.
            if (table.columns.size() < table.rows.back().fields.size()) table.columns.push_back(k);
        };
        walk(leaf);
        out.push_back(std::move(table));
    });
    for (int zone = 0; zone < rules::kZoneCount; ++zone) {
        EditorTable table{"box." + std::to_string(zone), RecordColumns("box"), {}};
        for (int row = 1; row <= BoxRows(t, zone); ++row)
            table.rows.push_back({std::to_string(row), {BoxField(zone, row, 0), BoxField(zone, row, 1)}});
        out.push_back(std::move(table));
    }
    return out;
}

std::map<std::string, std::string> FormValues(const rules::OddsTables& t) {
    std::map<std::string, std::string> out;
    WalkForm(t, [&](const std::string& name, auto walk) {
        auto leaf = [&](const std::string& path, const std::string& k, const auto& v) {
            out[name + path + "." + k] = Text(v);
        };
        walk(leaf);
    });
    for (int zone = 0; zone < rules::kZoneCount; ++zone) {
        auto at = t.boxGailv.find(zone);
        if (at == t.boxGailv.end()) continue;
        // Rows count positions in key order, not the keys: entries under 3 and 7 fill rows 1 and
        // 2.
        int row = 1;
        for (const auto& [key, entry] : at->second) {
            out[BoxField(zone, row, 0)] = Text(entry.tag);
            out[BoxField(zone, row, 1)] = Text(entry.gailv);
            ++row;
        }
    }
    return out;
}

bool DraftReading::HasErrors() const {
    for (const FieldNote& n : notes)
        if (!n.warning) return true;
    return false;
}

bool DraftReading::HasWarnings() const {
    for (const FieldNote& n : notes)
        if (n.warning) return true;
    return false;
}

DraftReading ReadDraftForm(const Fields& form, const rules::OddsTables& base) {
    std::map<std::string, std::string> given;
    // emplace keeps the first value when a field is sent twice.
    for (const auto& [k, v] : form) given.emplace(k, v);
    // The tables start as a copy of base, and a field that is missing or fails to parse leaves an
    // error note. The result may then mix old and new numbers, so it must not be used while
    // HasErrors is true.
    DraftReading out{base, {}};
    auto get = [&](const std::string& field) -> const std::string* {
        auto at = given.find(field);
        return at == given.end() ? nullptr : &at->second;
    };
    WalkForm(out.tables, [&](const std::string& name, auto walk) {
        auto leaf = [&](const std::string& path, const std::string& k, auto& v) {
            const std::string field = name + path + "." + k;
            const std::string* text = get(field);
            if (!text)
                out.notes.push_back({field, "missing", false});
            else if (!ParseNumber(*text, v))
                out.notes.push_back({field,
                                     std::is_same_v<std::remove_cvref_t<decltype(v)>, float>
                                         ? "not a finite number"
                                         : "not a whole number from -2147483648 to 2147483647",
                                     false});
        };
        walk(leaf);
    });
    // Box rows: as many as were offered (the form says how many), blank ones left out, keys renumbered.
    for (int zone = 0; zone < rules::kZoneCount; ++zone) {
        // operator[] adds a zone that base lacks, and the clearing makes the form the only source
        // of box rows: a zone with no filled rows ends up empty.
        std::map<int32_t, BOX_DATA_GAILV>& table = out.tables.boxGailv[zone];
        table.clear();
        for (int row = 1; row <= 1000; ++row) {
            const std::string* tag = get(BoxField(zone, row, 0));
            const std::string* odds = get(BoxField(zone, row, 1));
            // Only a row with both fields absent ends the zone; a blank row is present and skipped
            // below, so rows after a gap are still read.
            if (!tag && !odds) break;
            const bool blankTag = !tag || tag->empty();
            const bool blankOdds = !odds || odds->empty();
            if (blankTag && blankOdds) continue;
            BOX_DATA_GAILV entry{};
            bool ok = true;
            if (blankTag || !ParseNumber(*tag, entry.tag)) {
                out.notes.push_back({BoxField(zone, row, 0), "a tag is a whole number", false});
                ok = false;
            }
            if (blankOdds || !ParseNumber(*odds, entry.gailv)) {
                out.notes.push_back({BoxField(zone, row, 1), "odds are a whole number", false});
                ok = false;
            }
            // Keys follow the kept entries, not the form rows: with rows 1 and 3 filled and 2
            // blank, the keys are 1 and 2.
            if (ok) table[static_cast<int32_t>(table.size()) + 1] = entry;
        }
    }
    // The range checks wait until each field has parsed, as they would otherwise judge leftover
    // numbers. The assignment loses nothing: parsing adds only errors, so notes is empty here.
    if (!out.HasErrors()) out.notes = CheckTables(out.tables);
    return out;
}

std::vector<FieldNote> CheckTables(const rules::OddsTables& t) {
    std::vector<FieldNote> notes;
    auto error = [&](std::string field, std::string message) { notes.push_back({std::move(field), std::move(message), false}); };
    auto warn = [&](std::string field, std::string message) { notes.push_back({std::move(field), std::move(message), true}); };
    // Joins indices to a field suffix: idx(2, 3) gives ".2.3", the form WalkTable builds, so a
    // note lands on its own field.
    auto idx = [](auto... i) {
        std::string s;
        ((s += "." + std::to_string(i)), ...);
        return s;
    };
    const std::string money = std::to_string(rules::kMaxOddsMoney) + " gold";  // the game refuses more
    auto odds = [&](const std::string& field, int32_t v) {
        if (v < 0 || v > 10000) error(field, "odds are 0 to 10000 (1/10000)");
    };
    for (int r = 0; r < 6; ++r)
        for (int k = 0; k < 6; ++k) {
            // A value of 9500 gets the warning alone; 10500 gets only this error, since the
            // warning stops at 10000.
            odds("gailvTable" + idx(r, k), t.gailvTable[r][k]);
            if (t.gailvTable[r][k] > 9000 && t.gailvTable[r][k] <= 10000)
                warn("gailvTable" + idx(r, k), "above 90 %: nearly every grab catches");
        }
    for (int k = 0; k < 6; ++k) odds("shoutaoGailv" + idx(k), t.shoutaoGailv[k]);
    for (int k = 0; k < 3; ++k) odds("paidaGailv" + idx(k), t.paidaGailv[k]);
    for (int r = 0; r < 6; ++r)
        if (t.putongRange[r].minMoney > t.putongRange[r].maxMoney)
            error("putongRange" + idx(r, 1), "most gold is below least gold");
    for (int r = 0; r < 22; ++r)
        if (t.teshuRange[r].minPlay > t.teshuRange[r].maxPlay)
            error("teshuRange" + idx(r, 1), "most plays are below least plays");
    for (int b = 0; b < 3; ++b)
        for (int r = 0; r < 5; ++r) {
            const BET_DATA& row = t.betData[b][r];
            if (row.beilv < 0) error("betData" + idx(b, r, 0), "a factor is not negative");
            else if (row.beilv > 1) warn("betData" + idx(b, r, 0), "a factor above 1 raises the odds");
            if (row.minMoney > row.maxMoney) error("betData" + idx(b, r, 2), "most gold is below least gold");
        }
    for (int k = 0; k < 5; ++k) {
        if (t.coinBase[k] < 0) error("coinBase" + idx(k), "not negative");
        if (t.coinJiaCheng[k] < 0) error("coinJiaCheng" + idx(k), "a factor is not negative");
        else if (t.coinJiaCheng[k] > 1) warn("coinJiaCheng" + idx(k), "a factor above 1 raises the odds");
    }
    for (int z = 0; z < rules::kZoneCount; ++z) {
        // The highest threshold so far, starting over in each zone. With 0, 300, 200 the third
        // warns, as 200 is below 300; a 0 draws no warning and, through max, does not lower the
        // mark.
        int32_t last = 0;
        for (int i = 0; i < rules::kNiqiuTableSize; ++i) {
            const NIQIU_DATA& e = t.niqiuTable[z][i];
            if (e.picture < 0 || e.picture > rules::kNiqiuTableSize)
                error("niqiuTable" + idx(z, i, 0), "a picture is 0 to 35");
            if (e.threshold < 0 || e.threshold > 10000) error("niqiuTable" + idx(z, i, 1), "a threshold is 0 to 10000");
            else if (e.threshold < last && e.threshold != 0)
                warn("niqiuTable" + idx(z, i, 1), "below an earlier threshold: this picture never shows");
            last = std::max(last, e.threshold);
        }
        if (t.beiquData[z][0] > t.beiquData[z][1]) error("beiquData" + idx(z, 1), "most gold is below least gold");
        if (t.beiquData[z][2] < 1) error("beiquData" + idx(z, 2), "a coin costs at least 1 gold");
        if (t.beiquData[z][2] > rules::kMaxOddsMoney) error("beiquData" + idx(z, 2), "a coin costs at most " + money);
        for (int k = 0; k < 4; ++k)
            if (t.beiquMoney[z][k] < 0) error("beiquMoney" + idx(z, k), "not negative");
        for (int k = 2; k < 4; ++k)
            if (t.beiquMoney[z][k] > rules::kMaxOddsMoney) error("beiquMoney" + idx(z, k), "at most " + money);
    }
    // 64 bits, as six int32 weights could overflow their own type before the sum is compared with
    // 100.
    int64_t weights = 0;
    for (int k = 0; k < 6; ++k) {
        if (t.niqiuGold[k] < 0) error("niqiuGold" + idx(k), "not negative");
        if (t.niqiuGold[k] > rules::kMaxOddsMoney) error("niqiuGold" + idx(k), "at most " + money);
        if (t.niqiuGoldGailv[k] < 0) error("niqiuGoldGailv" + idx(k), "a weight is not negative");
        weights += t.niqiuGoldGailv[k];
    }
    if (weights != 100) warn("niqiuGoldGailv", "the weights add up to " + std::to_string(weights) + ", not 100");
    for (int k = 0; k < 3; ++k)
        if (t.niqiuCD[k] < 0) error("niqiuCD" + idx(k), "a cool-down is not negative");
        else if (t.niqiuCD[k] > rules::kMaxOddsCooldown)
            error("niqiuCD" + idx(k), "a cool-down is at most " + std::to_string(rules::kMaxOddsCooldown));
    for (int k = 0; k < rules::kNewPlayerConfigCount; ++k) {
        const NEWPLAYERGAILVCONFIG_DATA& e = t.newPlayerConfig[k];
        if (e.niqiuId < 0 || e.niqiuId > 6) error("newPlayerConfig" + idx(k, 0), "a kind is 0 (none) to 6");
        if (e.showMax < 0) error("newPlayerConfig" + idx(k, 1), "not negative");
        // With 3 shows, 0 to 3 catches pass. A negative showMax also flags a catchMax of 0, since
        // 0 is above it.
        if (e.catchMax < 0 || e.catchMax > e.showMax)
            error("newPlayerConfig" + idx(k, 2), "catches are 0 to the number of shows");
    }
    for (const auto& [zone, table] : t.boxGailv) {
        int64_t sum = 0;
        // Rows are counted in key order, so a note names the row where FormValues puts that entry.
        int row = 1;
        for (const auto& [key, e] : table) {
            if (e.tag <= 0) error(BoxField(zone, row, 0), "a tag is a positive number");
            if (e.gailv < 0) error(BoxField(zone, row, 1), "odds are not negative");
            sum += e.gailv;
            ++row;
        }
        // Odds of 60000 and 30000 make 90000 and warn; exactly 100000 passes, and an empty zone is
        // silent. The note names the table, since the sum belongs to no single row.
        if (sum > 100000) error("box." + std::to_string(zone), "the odds add up to more than 100000");
        else if (!table.empty() && sum < 100000)
            warn("box." + std::to_string(zone), "the odds add up to " + std::to_string(sum) +
                                                     " of 100000: the rest of the chests give nothing");
    }
    // The game refuses a table its rules cannot play by; should its bounds grow, this still holds them.
    const bool blocked = std::any_of(notes.begin(), notes.end(), [](const FieldNote& n) { return !n.warning; });
    // CheckOddsTables runs either way, but its text is added only when no error stands, so a field
    // already noted is not reported twice; warnings do not hold it back.
    if (const std::string bounds = rules::CheckOddsTables(t); !blocked && !bounds.empty()) error("tables", bounds);
    return notes;
}

std::string TablesHash(const rules::OddsTables& t) {
    CryptoReady();
    // Structs may hold padding and the box map holds pointers, so the digest is taken over the
    // serialized bytes, not over memory.
    const std::vector<uint8_t> bytes = rules::WriteOddsBytes(t);
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, bytes.data(), bytes.size(), nullptr, 0);
    char hex[65];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

}  // namespace oper
