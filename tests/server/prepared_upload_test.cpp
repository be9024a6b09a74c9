// What is stored of an upload beside its bytes: the round records packed into one value and read back, and
// the sums the figures read instead of the records.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "server/PreparedUpload.h"

namespace {

using server::RoundRecord;

const std::vector<RoundRecord> kRecords = {
    {1, 50, 20, 2, 1, 20, 10, {2, 0, 0, 0, 0}, {0, 1, 0, 0, 0}},
    {INT32_MAX, INT32_MIN, -1, 0, 63, 64, -64, {INT32_MIN, INT32_MAX, 127, 128, -129}, {16384, -16385, 0, 0, 0}},
    {},
};

TEST(PackedRounds, ComeBackAsPackedAndRefuseWhatIsNoPacking) {
    const std::string packed = server::PackRoundRecords(kRecords);
    std::vector<RoundRecord> back;
    ASSERT_TRUE(server::UnpackRoundRecords(packed, kRecords.size(), back));
    EXPECT_EQ(back, kRecords);
    EXPECT_EQ(server::PackRoundRecords({kRecords[0]}).size(), 17u);  // a byte a small field

    ASSERT_TRUE(server::UnpackRoundRecords("", 0, back));
    EXPECT_TRUE(back.empty());

    const struct {
        const char* what;
        std::string bytes;
        size_t count;
        size_t whole;  // records read before the fault
    } damaged[] = {
        {"one byte short", packed.substr(0, packed.size() - 1), 3, 2},
        {"a byte too many", packed + '\0', 3, 3},
        {"a record more than packed", packed, 4, 3},
        {"a record fewer", packed, 2, 2},
        {"a field past 32 bits", std::string("\xff\xff\xff\xff\x7f", 5) + std::string(16, '\0'), 1, 0},
        {"a count far past the bytes", packed, size_t{1} << 40, 3},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        EXPECT_FALSE(server::UnpackRoundRecords(d.bytes, d.count, back));
        ASSERT_EQ(back.size(), d.whole);
        EXPECT_TRUE(std::equal(back.begin(), back.end(), kRecords.begin()));
    }
}

TEST(PreparedUpload, SumsRoundsByCoinValueAndPositionsByGold) {
    std::string body = "text=|Android8|English|2|dev";
    for (int i = 1; i <= 31; ++i) body += "|" + std::to_string(i);
    // stake, won and coin value: (20, 30, 10), (5, 0, 1), (40, 100, 10); the positions' gold beside them.
    body += "|@1,50,20,2,1,30,10,2#5#0#0#0#,0#2#0#0#0#@2,30,5,5,0,0,1,0#0#0#0#0#,5#5#0#0#0#"
            "@3,25,40,4,2,100,10,5#5#2#0#0#,0#0#0#0#0#";
    const server::PreparedUpload p = server::PrepareUpload(body);
    ASSERT_TRUE(p.parsed.ok) << p.parsed.error;
    EXPECT_EQ(p.hash.size(), 64u);

    const std::vector<server::RoundSums> sums = {
        {1, 1, 5, 0, 25, 0, 0},
        {10, 2, 60, 130, 20 * 20 + 40 * 40, 30 * 30 + 100 * 100, 20 * 30 + 40 * 100},
    };
    EXPECT_EQ(p.sums, sums);
    const std::vector<server::GoldCounts> golds = {{0, 10, 12}, {2, 2, 1}, {5, 3, 2}};
    EXPECT_EQ(p.golds, golds);
    std::vector<RoundRecord> back;
    ASSERT_TRUE(server::UnpackRoundRecords(p.packedRecords, 3, back));
    EXPECT_EQ(back, p.parsed.records);

    // A body that does not parse is stored as it came, with nothing to sum.
    const server::PreparedUpload bad = server::PrepareUpload("text=|torn");
    EXPECT_FALSE(bad.parsed.ok);
    EXPECT_TRUE(bad.sums.empty() && bad.golds.empty() && bad.packedRecords.empty());
}

}  // namespace
