// The odds tables' codecs: the local odds file's bytes and the configuration answer's text.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Rules/GailvDefaults.h"
#include "Rules/OddsCodec.h"

namespace {

using rules::OddsTables;

// Joins four bytes, lowest first, whatever the host's byte order: 0x38, 0x18, 0, 0 gives 6200.
// Each byte is widened to unsigned before its shift, so a high top byte does not overflow a signed
// int. The caller must keep at + 4 within the file, as nothing is checked here.
int32_t I32(const std::vector<uint8_t>& f, size_t at) {
    return static_cast<int32_t>(uint32_t{f[at]} | uint32_t{f[at + 1]} << 8 | uint32_t{f[at + 2]} << 16 |
                                uint32_t{f[at + 3]} << 24);
}
float F32(const std::vector<uint8_t>& f, size_t at) {
    int32_t bits = I32(f, at);
    float v;
    // Copies the bits unchanged; a cast would convert the integer's value instead.
    std::memcpy(&v, &bits, 4);
    return v;
}

// Tables whose every value differs, so that a field read into its neighbour shows.
OddsTables Numbered() {
    OddsTables t;
    std::string answer;
    // Token i is i + 1 with a fraction of .5. Integer fields keep the whole part and the factors
    // keep the fraction, so the two kinds of field are told apart as well.
    for (int i = 0; i < 505; ++i) answer += std::to_string(i + 1) + ".5|";
    rules::ImportAnswer(t, answer);
    // Box odds, cool-downs and the new-player script lie behind the 505 fixed tokens, so they are
    // set by hand. This has to follow the import, which empties the box odds of every zone.
    t.boxGailv[1] = {{1, {7, 500}}, {2, {8, 9}}};
    t.niqiuCD[0] = 40, t.niqiuCD[1] = 12, t.niqiuCD[2] = 6;
    for (int i = 0; i < 6; ++i) t.newPlayerConfig[i] = {3 * i + 1, 3 * i + 2, 3 * i + 3};
    return t;
}

void ExpectSame(const OddsTables& a, const OddsTables& b) {
    // Comparing the written bytes covers the fixed tables and the box odds in one step, without an
    // equality operator for the tables.
    std::vector<uint8_t> x = rules::WriteOddsBytes(a), y = rules::WriteOddsBytes(b);
    EXPECT_EQ(x, y);
    EXPECT_EQ(a.boxGailv.size(), b.boxGailv.size());
}

TEST(OddsBytes, FileLayoutHasTheFixedOffsets) {
    const OddsTables t = OddsTables::BuiltIn();
    const std::vector<uint8_t> f = rules::WriteOddsBytes(t);
    // The built-in tables hold no box odds, so behind the fixed part come just four zone counts of
    // 4 bytes, three cool-downs (12 bytes) and six script rows of three integers (72 bytes).
    ASSERT_EQ(f.size(), size_t(gailv::kOffsetBoxOdds + 4 * 4 + 12 + 72));
    EXPECT_EQ(I32(f, gailv::kOffsetGailvTable + 35 * 4), 0);
    EXPECT_EQ(I32(f, gailv::kOffsetGailvTable), 6200);
    EXPECT_EQ(I32(f, gailv::kOffsetPutongRange + 4), 50);
    // Rows of three integers take 12 bytes, so this is the third field of row 21.
    EXPECT_EQ(I32(f, gailv::kOffsetTeshuRange + 21 * 12 + 8), 200);
    EXPECT_FLOAT_EQ(F32(f, gailv::kOffsetBetData + 12), 0.8f);  // the factor leads its row
    EXPECT_EQ(I32(f, gailv::kOffsetBetData + 12 + 4), 101);
    EXPECT_EQ(I32(f, gailv::kOffsetShoutaoGailv), 5000);
    EXPECT_EQ(I32(f, gailv::kOffsetPaidaGailv + 8), 500);
    EXPECT_EQ(I32(f, gailv::kOffsetCoinBase + 16), 2);
    EXPECT_FLOAT_EQ(F32(f, gailv::kOffsetCoinJiaCheng), 0.5f);
    // Each zone has 35 entries of 8 bytes; this is the first integer of the last entry of zone 3.
    EXPECT_EQ(I32(f, gailv::kOffsetNiqiuTable + (3 * 35 + 34) * 8), 35);
    EXPECT_EQ(I32(f, gailv::kOffsetNiqiuGold + 20), 50);
    EXPECT_EQ(I32(f, gailv::kOffsetNiqiuGoldGailv), 25);
    EXPECT_EQ(I32(f, gailv::kOffsetBeiquData + 11 * 4), 100);  // zone data before the whack values
    EXPECT_EQ(I32(f, gailv::kOffsetBeiquMoney), 75);
    EXPECT_EQ(I32(f, gailv::kOffsetSpareTable + 12), 600);
    EXPECT_EQ(I32(f, gailv::kOffsetNvrenBoxBonus), 5);
    for (int zone = 0; zone < 4; ++zone) EXPECT_EQ(I32(f, gailv::kOffsetBoxOdds + zone * 4), 0);
    // With four empty zones the cool-downs start right after the counts, at 16 bytes. Any box
    // entry would push them further back, so they have no fixed offset of their own.
    EXPECT_EQ(I32(f, gailv::kOffsetBoxOdds + 16), 35);
}

TEST(OddsBytes, WrittenTablesReadBackWhole) {
    const OddsTables written = Numbered();
    const std::vector<uint8_t> f = rules::WriteOddsBytes(written);
    // Starting from the built-in values makes a field that the reader leaves out show up as a
    // difference.
    OddsTables read = OddsTables::BuiltIn();
    rules::ReadOddsBytes(read, f.data(), f.size());
    ExpectSame(read, written);
    ASSERT_EQ(read.boxGailv[1].size(), 2u);
    EXPECT_EQ(read.boxGailv[1].at(2).tag, 8);
    EXPECT_TRUE(read.boxGailv[0].empty());
}

TEST(OddsBytes, ShortOrHostileFilesChangeOnlyWhatTheyHold) {
    const std::vector<uint8_t> full = rules::WriteOddsBytes(Numbered());
    // The offset of the box odds is also the length of the fixed part in bytes.
    const size_t fixed = gailv::kOffsetBoxOdds;
    auto prefix = [&](size_t n) { return std::vector<uint8_t>(full.begin(), full.begin() + n); };
    std::vector<uint8_t> hostile = prefix(fixed);
    // Writes seven integers, lowest byte first: a count of two billion, then six values. An entry
    // takes two values, tag and odds, so only three entries are really there, and the reader must
    // stop at the file's end rather than trust the count.
    for (int32_t v : {2000000000, 1, 2, 3, 4, 5, 6})
        for (int s = 0; s < 32; s += 8) hostile.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> s));
    std::vector<uint8_t> nanFactor = prefix(fixed);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Overwrites the very first factor, which leads its row in the file.
    std::memcpy(&nanFactor[gailv::kOffsetBetData], &nan, 4);
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int second, last;  // gailvTable[0][1] and [5][5] afterwards
        size_t zone0, zone1;
        int cd0;
    };
    const Case cases[] = {
        {"nothing", {}, 2800, 0, 1, 1, 35},
        {"the first value and half of the next", prefix(6), 2800, 0, 1, 1, 35},
        {"the fixed part only", prefix(fixed), 2, 36, 1, 1, 35},
        {"box odds of the first zone", prefix(fixed + 4), 2, 36, 0, 1, 35},
        {"a box count of two billion with three entries", hostile, 2, 36, 3, 1, 35},
        {"a NaN factor", nanFactor, 2, 36, 1, 1, 35},
        {"the whole file", full, 2, 36, 0, 2, 40},
    };
    for (const Case& c : cases) {
        OddsTables t = OddsTables::BuiltIn();
        // One entry per zone tells the outcomes apart: 1 afterwards means the file did not reach
        // the zone, 0 means it was read as empty. Zone 1 therefore keeps its entry when the file
        // ends after the count of zone 0.
        for (int zone = 0; zone < 4; ++zone) t.boxGailv[zone] = {{1, {zone, 100}}};
        rules::ReadOddsBytes(t, c.file.data(), c.file.size());
        // Four bytes are enough for the first value. With six bytes it becomes 1, while the
        // half-present second one keeps the built-in 2800.
        EXPECT_EQ(t.gailvTable[0][0], c.file.size() >= 4 ? 1 : 6200) << c.what;
        EXPECT_EQ(t.gailvTable[0][1], c.second) << c.what;
        EXPECT_EQ(t.gailvTable[5][5], c.last) << c.what;
        EXPECT_EQ(t.boxGailv[0].size(), c.zone0) << c.what;
        EXPECT_EQ(t.boxGailv[1].size(), c.zone1) << c.what;
        EXPECT_EQ(t.niqiuCD[0], c.cd0) << c.what;
        // The NaN must not get into the table, whatever value stands there instead.
        EXPECT_TRUE(std::isfinite(t.betData[0][0].beilv)) << c.what;
    }
}

TEST(OddsAnswer, TokensFillTheFixedTablesInTheAnswersOrder) {
    OddsTables t = OddsTables::BuiltIn();
    t.boxGailv[0] = {{1, {1, 1}}};
    std::string answer;
    // Token n, counted from 1, has the value n + 0.5, so an expected value below is simply the
    // token's position. The last factor is the third token of row 14: 115 + 14 * 3 + 2 = 159,
    // hence 159.5.
    for (int i = 0; i < 505; ++i) answer.append(i ? "|" : "").append(std::to_string(i + 1)).append(".5");
    rules::ImportAnswer(t, answer);
    struct Num {
        Num(double v) : value(v) {}  // a call, so that ints convert without narrowing
        double value;
    };
    struct Case {
        const char* what;
        Num got;
        double expected;
    };
    const Case cases[] = {
        {"first odds", t.gailvTable[0][0], 1},
        {"last odds", t.gailvTable[5][5], 36},
        {"first bracket", t.putongRange[0].minMoney, 37},
        {"first condition", t.teshuRange[0].minPlay, 49},
        {"factor row: least gold first", t.betData[0][0].minMoney, 115},
        {"factor row: the factor last, with its fraction", t.betData[0][0].beilv, 117.5},
        {"last factor", t.betData[2][4].beilv, 159.5},
        {"glove odds", t.shoutaoGailv[0], 160},
        {"damping", t.coinJiaCheng[4], 178.5},
        {"appearance", t.niqiuTable[0][0].threshold, 180},
        {"whack values before the zone data", t.beiquMoney[0][0], 471},
        {"zone data", t.beiquData[3][2], 498},
        {"woman's box bonus", t.nvrenBoxBonus, 505},
        {"past the tokens: unchanged", t.niqiuCD[0], 35},
    };
    // Exact comparison works because a fraction of .5 has an exact binary form, in float as in
    // double.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.got.value, c.expected) << c.what;
    // Box odds are emptied even though the answer ends before their counts, unlike the cool-downs,
    // which keep their old values.
    for (int zone = 0; zone < 4; ++zone) EXPECT_TRUE(t.boxGailv[zone].empty()) << "zone " << zone;
}

TEST(OddsAnswer, ShortOddAndHostileAnswers) {
    struct Case {
        const char* what;
        std::string answer;
        // The first row of the odds afterwards; positions that no token reaches show the built-in
        // 6200, 2800, 700, 20, 100, 50.
        int row0[6];
    };
    const Case cases[] = {
        {"three tokens change only the first three odds", "1|2|3", {1, 2, 3, 20, 100, 50}},
        {"an empty piece is skipped", "|7||8|9|", {7, 8, 9, 20, 100, 50}},
        {"text in place of numbers", "abc|12x|-7|+5| 9|x1", {0, 12, -7, 5, 9, 0}},
        {"numbers beyond 32 bits", "99999999999999|-99999999999999", {INT_MAX, INT_MIN, 700, 20, 100, 50}},
        {"nothing at all", "||", {6200, 2800, 700, 20, 100, 50}},
    };
    for (const Case& c : cases) {
        OddsTables t = OddsTables::BuiltIn();
        t.boxGailv[2] = {{1, {5, 5}}};
        rules::ImportAnswer(t, c.answer);
        // A number is read as far as it goes: "12x" gives 12, " 9" gives 9 and "abc" gives 0.
        // Values beyond 32 bits stop at the nearest limit instead of wrapping.
        for (int k = 0; k < 6; ++k) EXPECT_EQ(t.gailvTable[0][k], c.row0[k]) << c.what << " kind " << k + 1;
        // No answer here has more than six tokens, so the second row must stay as it was.
        EXPECT_EQ(t.gailvTable[1][0], 5600) << c.what;
        EXPECT_TRUE(t.boxGailv[2].empty()) << c.what;
    }
}

TEST(OddsAnswer, BoxGroupsAndTheTail) {
    const std::vector<std::string> defaults = rules::AnswerTokens(OddsTables::BuiltIn());
    // 505 fixed values, one count for each of the four zones, three cool-downs and six script rows
    // of three.
    ASSERT_EQ(defaults.size(), 505u + 4 + 3 + 18);
    std::string fixed;
    // No separator follows the last token, since each tail brings its own leading one.
    for (size_t i = 0; i < 505; ++i) fixed += (i ? "|" : "") + defaults[i];
    struct Case {
        const char* what;
        std::string tail;
        size_t zone0, zone1;
        int cd0;
    };
    const Case cases[] = {
        {"every zone and the tail", "|1|7|500|2|8|1|9|2|0|0|30|20|10|3|4|1", 1, 2, 30},
        {"count 2 with one pair before the end", "|2|7|500|8", 1, 0, 35},
        {"count of two billion with three pairs", "|2000000000|1|2|3|4|5|6", 3, 0, 35},
        {"negative count: no entries", "|-4|1|2|3", 0, 1, 35},
    };
    for (const Case& c : cases) {
        OddsTables t = OddsTables::BuiltIn();
        // In the first tail, zone 0 has count 1 and the pair 7, 500; zone 1 has count 2 and the
        // pairs 8, 1 and 9, 2; two zero counts follow, then the cool-downs 30, 20, 10 and one
        // script row. A lone value without its partner makes no entry, and a negative count takes
        // no pairs, so after -4 the next token, 1, is already zone 1's count.
        rules::ImportAnswer(t, fixed + c.tail);
        EXPECT_EQ(t.boxGailv[0].size(), c.zone0) << c.what;
        EXPECT_EQ(t.boxGailv[1].size(), c.zone1) << c.what;
        EXPECT_EQ(t.niqiuCD[0], c.cd0) << c.what;
        EXPECT_EQ(t.gailvTable[0][0], 6200) << c.what;
    }
    OddsTables t = OddsTables::BuiltIn();
    rules::ImportAnswer(t, fixed + cases[0].tail);
    // Entries are keyed from 1 in the order of their pairs; the tokens carry no key.
    EXPECT_EQ(t.boxGailv[1].at(1).tag, 8);
    EXPECT_EQ(t.boxGailv[1].at(2).gailv, 2);
    EXPECT_EQ(t.niqiuCD[2], 10);
    EXPECT_EQ(t.newPlayerConfig[0].niqiuId, 3);
    EXPECT_EQ(t.newPlayerConfig[0].catchMax, 1);
    // The tail ends after one script row, so the second row has no kind.
    EXPECT_EQ(t.newPlayerConfig[1].niqiuId, 0);
}

TEST(OddsAnswer, FactorsRefuseWhatIsNotAFiniteNumber) {
    std::vector<std::string> tokens = rules::AnswerTokens(OddsTables::BuiltIn());
    // The factors of table 0: tokens 114 + 3k + 2.
    const char* factors[] = {"nan", "inf", "1e999", "-0.25", ".5"};
    // Token indexes count from 0 here: row 0 has its factor at 116 and row 4 at 128.
    for (int k = 0; k < 5; ++k) tokens[114 + 3 * k + 2] = factors[k];
    std::string answer;
    for (const std::string& token : tokens) answer += token + "|";
    OddsTables t;
    rules::ImportAnswer(t, answer);
    // Text for NaN or infinity, and a number too large to be finite, become 0. A negative factor
    // is finite and is taken as it is.
    const float expected[] = {0, 0, 0, -0.25f, 0.5f};
    for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(t.betData[0][k].beilv, expected[k]) << factors[k];
}

TEST(OddsAnswer, TokensOfTablesImportBackWhole) {
    const OddsTables written = Numbered();
    std::string answer;
    // The separator after the last token leaves only an empty piece, which the import skips. The
    // numbered tables include two box entries in zone 1, so counts and pairs make the round trip
    // too.
    for (const std::string& token : rules::AnswerTokens(written)) answer += token + "|";
    OddsTables read = OddsTables::BuiltIn();
    rules::ImportAnswer(read, answer);
    ExpectSame(read, written);
}

}  // namespace
