// The statistics body's parser: the upload text of the game, its device id taken whole whatever it holds,
// and every way a body can be bad flagged rather than half read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/UploadParser.h"

namespace {

using server::ParseUpload;
using server::RoundRecord;

// An upload as the game builds it: counters 1..31 unless given.
std::string Body(const std::string& device, const std::string& records = "", const std::string& head = "|Android8|English|2",
                 std::vector<std::string> counters = {}) {
    // An empty list means the default, so a body with no counters can't be built here; the "too
    // few counters" case writes its text out by hand. The defaults all differ, so a counter read
    // from its neighbour's place shows.
    if (counters.empty()) {
        for (int i = 1; i <= 31; ++i) counters.push_back(std::to_string(i));
    }
    // The head brings its own leading bar and the device goes in unescaped:
    // "text=|Android8|English|2|355 device|1|2|...|31|" and then the records. The bar after the
    // last counter is there even when no record follows.
    std::string text = "text=" + head + "|" + device;
    for (const std::string& c : counters) text += "|" + c;
    return text + "|" + records;
}

// One record is an @, seven plain numbers and two lists of five, each number in a list closed by
// its own #. Nothing follows the last #, so records are joined by simply writing one after
// another.
const std::string kSpecRecord = "@1,50,20,2,1,20,10,2#0#0#0#0#,0#1#0#0#0#";

TEST(UploadParser, ReadsTheGamesExampleRecordAndCounters) {
    const server::ParsedUpload p = ParseUpload(Body("355 device", kSpecRecord + kSpecRecord));
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.platform, "Android8");
    EXPECT_EQ(p.language, "English");
    EXPECT_EQ(p.event, 2);
    EXPECT_EQ(*p.device, "355 device");
    // Counter i was written as i + 1, so a shift by one place fails at the first index.
    for (size_t i = 0; i < server::kCounterCount; ++i) EXPECT_EQ(p.counters[i], static_cast<int32_t>(i + 1));
    // The initialiser follows the order of the record's text; the second value, 50, is the one
    // read back as moneyBefore further down.
    RoundRecord expected{1, 50, 20, 2, 1, 20, 10, {2, 0, 0, 0, 0}, {0, 1, 0, 0, 0}};
    ASSERT_EQ(p.records.size(), 2u);
    EXPECT_EQ(p.records[0], expected);
    EXPECT_EQ(p.records[1], expected);
}

// The head "|||0" leaves platform and language empty and gives event 0, the body starting
// "text=|||0||1|2". An empty device is still a device: the optional is set and holds "".
TEST(UploadParser, NoRecordsAndEmptyVocabularyFieldsAreValid) {
    const server::ParsedUpload p = ParseUpload(Body("", "", "|||0"));
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(*p.device, "");
    EXPECT_TRUE(p.records.empty());
    EXPECT_EQ(p.platform, "");
}

// With "a|b" the body runs "|2|a|b|1|2|...|31|@1,50": ending the device at the first bar would
// make "b" the first counter. "|@|@" and "@1,2,3|" do the same with the mark that opens a record,
// and "x+y%20&z=1" must come back without any form decoding.
TEST(UploadParser, DeviceIdsHoldingSeparatorsShiftNothing) {
    for (const std::string device : {"a|b", "a@b", "|@|@", "x+y%20&z=1", "<script>alert(1)</script>", "@1,2,3|"}) {
        SCOPED_TRACE(device);
        const server::ParsedUpload p = ParseUpload(Body(device, kSpecRecord));
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(*p.device, device);
        // The first and the last counter together show that neither end of the row moved.
        EXPECT_EQ(p.counters[0], 1);
        EXPECT_EQ(p.counters[30], 31);
        ASSERT_EQ(p.records.size(), 1u);
        EXPECT_EQ(p.records[0].moneyBefore, 50);
    }
}

// The limits sit in the first and last counters and must pass; the cases "beyond 32 bits" and
// "below 32 bits" in the next test are one step further out and must not.
TEST(UploadParser, Int32LimitsAreReadExactly) {
    std::vector<std::string> counters(31, "0");
    counters[0] = "-2147483648";
    counters[30] = "2147483647";
    const server::ParsedUpload p = ParseUpload(Body("d", "", "|Ipad|Chinese|1", counters));
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.counters[0], INT32_MIN);
    EXPECT_EQ(p.counters[30], INT32_MAX);
}

TEST(UploadParser, BadBodiesAreFlaggedWithTheirReason) {
    // Each list spoils a single counter, so the reason has to name that one: index 3 is reported
    // as gold, 5 as catch_coin_5 and 7 as catch_coin_100.
    std::vector<std::string> big(31, "0");
    big[3] = "2147483648";
    std::vector<std::string> small(31, "0");
    small[3] = "-2147483649";
    std::vector<std::string> word(31, "0");
    word[5] = "12a";
    std::vector<std::string> empty(31, "0");
    empty[7] = "";
    // The last member is only a piece of the message to look for, so the wording around it may
    // change.
    const struct {
        const char* name;
        std::string body;
        const char* error;
    } cases[] = {
        {"no prefix", "txt=|Android8|English|2|d|1", "text="},
        {"form encoded", "text%3D%7CAndroid8", "text="},
        {"leading fields end", "text=|Android8|English", "torn"},
        {"too few counters", "text=|Android8|English|2|dev|1|2|3|", "torn"},
        {"beyond 32 bits", Body("d", "", "|Android8|English|2", big), "gold"},
        {"below 32 bits", Body("d", "", "|Android8|English|2", small), "gold"},
        {"text in a counter", Body("d", "", "|Android8|English|2", word), "catch_coin_5"},
        {"empty counter", Body("d", "", "|Android8|English|2", empty), "catch_coin_100"},
        {"unknown platform", Body("d", "", "|Windows|English|2"), "platform"},
        {"unknown language", Body("d", "", "|Android8|Klingon|2"), "language"},
        {"event out of range", Body("d", "", "|Android8|English|3"), "event"},
        {"records without @", Body("d", "1,50,20,2,1,20,10,2#0#0#0#0#,0#1#0#0#0#"), "torn"},
        {"torn record", Body("d", kSpecRecord + "@2,50,20,2,1,20,10,2#0#0#0#0#,0#1#0#0#0"), "record 2"},
        {"record short of fields", Body("d", "@1,50,20,2,1,20,2#0#0#0#0#,0#1#0#0#0#"), "record 1"},
        {"record with six golds", Body("d", "@1,50,20,2,1,20,10,2#0#0#0#0#0#,0#1#0#0#0#"), "record 1"},
        {"empty record", Body("d", "@"), "record 1"},
        {"device too long", Body(std::string(256, 'x')), "255"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const server::ParsedUpload p = ParseUpload(c.body);
        EXPECT_FALSE(p.ok);
        EXPECT_NE(p.error.find(c.error), std::string::npos) << p.error;
        // In "torn record" the first record is whole and only the second lacks its closing #, yet
        // none is handed over: one bad record, counted from 1 in the message, empties the list.
        EXPECT_TRUE(p.records.empty());
    }
}

// The device is filled in even though the platform is refused, so a caller can tell whose upload
// was bad.
TEST(UploadParser, DeviceIsKnownWhenOnlyAFieldIsBad) {
    const server::ParsedUpload p = ParseUpload(Body("dev|x", "", "|Windows|English|2"));
    EXPECT_FALSE(p.ok);
    ASSERT_TRUE(p.device);
    EXPECT_EQ(*p.device, "dev|x");
}

}  // namespace
