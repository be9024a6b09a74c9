// The collection store: layout from XML, filling lines, both file layouts and their checks.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Data/PublicTool.h"
#include "Data/RewardInfo.h"
#include "support/TempDir.h"

namespace {

// Three lines; tag 35 stands in line 0 and line 2. Position 7 and the second reward of line 0 are ignored.
const char* kLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<reward>
  <Public>
    <i tag="1" namelv="a1.png" line="0" pos="0"/> <i tag="2" namelv="a2.png" line="0" pos="1"/>
    <i tag="3" namelv="a3.png" line="0" pos="2"/> <i tag="4" namelv="a4.png" line="0" pos="3"/>
    <i tag="35" namelv="a35.png" line="0" pos="4"/>
    <!-- line 1 -->
    <i tag="11" namelv="b1.png" line="1" pos="0"/> <i tag="12" namelv="b2.png" line="1" pos="1"/>
    <i tag="13" namelv="b3.png" line="1" pos="2"/> <i tag="14" namelv="b4.png" line="1" pos="3"/>
    <i tag="15" namelv="b5.png" line="1" pos="4"/>
    <i tag="99" namelv="bad.png" line="1" pos="7"/>
    <i tag="21" namelv="c1.png" line="2" pos="0"/> <i tag="35" namelv="c35.png" line="2" pos="1"/>
  </Public>
  <Duihuan>
    <r type="1" line="0" number="100" imgnamenormal="n0" imgnameselect="s0" imgnameenable="e0" imgnamegot="g0"/>
    <r type="2" line="0" number="5" imgnamenormal="x" imgnameselect="x" imgnameenable="x" imgnamegot="x"/>
    <r type="3" line="1" number="2" imgnamenormal="n1" imgnameselect="s1" imgnameenable="e1" imgnamegot="g1"/>
  </Duihuan>
</reward>
)";

// Each test gets its own directory, layout file and save path. A test usually builds one
// RewardInfo to write the file and a second to read it, so what the second one knows can come only
// from the saved file and the XML.
class Collection : public ::testing::Test {
protected:
    void SetUp() override {
        dir = test::makeTempDir();
        xml = dir + "RewardResInfo.xml";
        test::writeFile(xml, kLayout);
        path = dir + "data2";
        // The save path is set through a static call rather than passed to the constructor, so
        // stores built later in the same test read and write the same file. The assertion stops a
        // test whose path was refused.
        ASSERT_TRUE(RewardInfo::SetFileNameFullPath(path.c_str()));
    }
    std::string dir, xml, path;
};

TEST_F(Collection, LayoutAndLineRewardsFromTheXml) {
    RewardInfo info(xml);
    EXPECT_FALSE(info.Load());  // no file yet
    // The three records come from the XML, so they are present even though Load found nothing to
    // read.
    EXPECT_EQ(info.GetRewardCount(), 3);
    EXPECT_STREQ(info.GetImgNameByTag(15), "b5.png");
    EXPECT_EQ(info.GetImgNameByTag(99), nullptr);
    REWARD_LINEDATA first = info.GetLineData(0);
    EXPECT_EQ(first.type, 1);
    EXPECT_EQ(first.number, 100);
    EXPECT_EQ(first.imgnamegot, "g0");
    // An unknown line gives a default value instead of an error: -1 for line and type, 0 for the
    // number and empty picture names.
    REWARD_LINEDATA none = info.GetLineData(99);
    EXPECT_EQ(none.line, -1);
    EXPECT_EQ(none.type, -1);
    EXPECT_EQ(none.number, 0);
    EXPECT_EQ(none.imgnamenormal, "");
}

TEST_F(Collection, TagInTwoLinesFillsTheHigherLineAndNamesTheLowerOne) {
    RewardInfo info(xml);
    info.Load();
    info.AddNiqiu(35);
    EXPECT_EQ(info.GetNiqiuData(0, 4), 0);
    EXPECT_EQ(info.GetNiqiuData(2, 1), 35);
    EXPECT_STREQ(info.GetImgNameByTag(35), "a35.png");
}

TEST_F(Collection, FillingALineCompletesItUnlessClaimed) {
    RewardInfo info(xml);
    info.Load();
    // Four of the five positions are not enough; tag 15 below fills position 4 and completes the
    // line.
    for (int tag : {11, 12, 13, 14}) info.AddNiqiu(tag);
    EXPECT_FALSE(info.GetIsFinish(1));
    info.AddNiqiu(15);
    EXPECT_TRUE(info.GetIsFinish(1));
    // Catching a tag again leaves its slot and the complete flag as they were.
    info.AddNiqiu(15);
    EXPECT_TRUE(info.GetIsFinish(1));
    EXPECT_EQ(info.GetNiqiuData(1, 4), 15);

    info.SetGot(0);  // claimed before it was complete: never re-evaluated
    for (int tag : {1, 2, 3, 4}) info.AddNiqiu(tag);
    info.AddNiqiu(35);  // fills line 2, not line 0
    EXPECT_TRUE(info.GetIsGot(0));
    EXPECT_FALSE(info.GetIsFinish(0));
    // A line without a record reads as not claimed, and claiming it must not create a record,
    // hence the count of 3 afterwards.
    EXPECT_FALSE(info.GetIsGot(5));
    info.SetGot(5);  // no such line: nothing
    EXPECT_EQ(info.GetRewardCount(), 3);
}

TEST_F(Collection, SaveThenLoadInAFreshStore) {
    {
        RewardInfo info(xml);
        info.Load();
        for (int tag : {11, 12, 13, 14, 15, 21}) info.AddNiqiu(tag);
        info.SetGot(1);
        ASSERT_TRUE(info.Save());
    }
    std::string file = test::readFile(path);
    // An 8-byte header, one 48-byte record for each of the three lines and a 4096-byte check block
    // make 4248 bytes.
    ASSERT_EQ(file.size(), 8 + 3 * 48 + 4096u);
    // Four fixed bytes are followed by the record count as a little-endian 32-bit integer, here 3.
    // The length 8 is passed explicitly because the literal contains zero bytes, which would
    // otherwise end the string at once.
    EXPECT_EQ(file.substr(0, 8), std::string("\x00\x00\x40\x40\x03\x00\x00\x00", 8));

    // The next run's layout expects another tag at line 2 position 4: position tags come from the XML again.
    std::string changed = kLayout;
    changed.replace(changed.find("</Public>"), 0, R"(<i tag="77" namelv="c5.png" line="2" pos="4"/>)");
    test::writeFile(xml, changed);
    RewardInfo fresh(xml);
    ASSERT_TRUE(fresh.Load());
    EXPECT_TRUE(fresh.GetIsGot(1));
    EXPECT_TRUE(fresh.GetIsFinish(1));
    EXPECT_FALSE(fresh.GetIsFinish(0));
    EXPECT_EQ(fresh.GetNiqiuData(1, 2), 13);
    EXPECT_EQ(fresh.GetNiqiuData(2, 0), 21);
    EXPECT_EQ(fresh.GetRecords().at(2).positionTags[4], 77);
}

TEST_F(Collection, EditedOrForeignFileLoadsAsAnEmptyCollection) {
    // Each case changes a valid saved file in one way; the text names the case in a failure
    // message.
    struct Case {
        const char* what;
        std::function<void(std::string&)> spoil;
    };
    // Offsets count from the 8-byte header in steps of 48. Within a record, claimed is byte 0,
    // complete is byte 1, caught tags start at 4 and position tags at 24. The caught-tag case thus
    // changes byte 60 from 11 to 12. Cutting at 100 bytes ends inside the second record, and the
    // huge count, 2000000000, must be refused although the file holds only three records.
    const Case cases[] = {
        {"claimed flag", [](std::string& f) { f[8 + 48 * 0] = 1; }},
        {"complete flag", [](std::string& f) { f[8 + 48 * 2 + 1] = 1; }},
        {"a caught tag", [](std::string& f) { f[8 + 48 * 1 + 4] = 12; }},
        {"a position tag", [](std::string& f) { f[8 + 24] = 9; }},
        {"truncated", [](std::string& f) { f.resize(100); }},
        {"two billion records", [](std::string& f) { f.replace(4, 4, std::string("\x00\x94\x35\x77", 4)); }},
        {"empty", [](std::string& f) { f.clear(); }},
    };
    for (const Case& c : cases) {
        {
            RewardInfo info(xml);
            // From the second case on, this reads the file spoiled by the case before. It falls
            // back to an empty collection, and the save below replaces the file with a valid one
            // for the next edit.
            info.Load();
            info.AddNiqiu(11);
            ASSERT_TRUE(info.Save());
        }
        std::string file = test::readFile(path);
        c.spoil(file);
        test::writeFile(path, file);
        RewardInfo fresh(xml);
        EXPECT_FALSE(fresh.Load()) << c.what;
        EXPECT_EQ(fresh.GetRewardCount(), 3) << c.what;
        // No slot may survive from a refused file, not even tag 11, which most of the edits leave
        // intact.
        for (int line = 0; line < 3; ++line)
            for (int pos = 0; pos < 5; ++pos) EXPECT_EQ(fresh.GetNiqiuData(line, pos), 0) << c.what;
        // The position tags are still there after the refusal, because they come from the XML.
        EXPECT_EQ(fresh.GetRecords().at(1).positionTags[0], 11) << c.what;
    }
}

// A previous-release file: seven 44-byte records and the scrambled check block over them.
std::string OldFile(bool validCheck) {
    // The old layout has no header and no line number: a record's place in the file is its line.
    // The flags are bytes 0 and 1, the caught tags start at 4 and the position tags at 24, which
    // ends the record at 44.
    std::string records(7 * 44, '\0');
    std::string check;
    for (int line = 0; line < 7; ++line) {
        for (int pos = 0; pos < 5; ++pos) {
            int caught = line == 1 ? 11 + pos : 0;
            int expected = line == 1 ? 11 + pos : 0;
            std::memcpy(&records[line * 44 + 4 + pos * 4], &caught, 4);
            std::memcpy(&records[line * 44 + 24 + pos * 4], &expected, 4);
            int complete = line == 1 ? 1 : 0;
            check += std::to_string(caught) + "0" + std::to_string(complete) + std::to_string(expected);
        }
    }
    records[1 * 44 + 1] = 1;  // line 1 complete
    if (!validCheck) check[0] = '9';
    std::string block(4096, '\0');
    // Replacing as many characters as are inserted keeps the block at 4096 bytes, with zeros after
    // the text.
    block.replace(0, check.size(), check);
    PublicTool::ShiftData(block.data(), 4096, false);
    return records + block;
}

TEST_F(Collection, PreviousLayoutLoadsSevenLinesAndSavesInTheCurrentOne) {
    test::writeFile(path, OldFile(true));
    RewardInfo info(xml);
    ASSERT_TRUE(info.Load());
    // The seven lines come from the file; the XML describes only three.
    EXPECT_EQ(info.GetRewardCount(), 7);
    EXPECT_TRUE(info.GetIsFinish(1));
    EXPECT_EQ(info.GetNiqiuData(1, 4), 15);
    ASSERT_TRUE(info.Save());
    std::string file = test::readFile(path);
    // Saving converts the file: it now starts with the current header and a count of 7.
    EXPECT_EQ(file.substr(0, 8), std::string("\x00\x00\x40\x40\x07\x00\x00\x00", 8));
    RewardInfo again(xml);
    EXPECT_TRUE(again.Load());
    EXPECT_EQ(again.GetNiqiuData(1, 4), 15);

    test::writeFile(path, OldFile(false));
    RewardInfo spoiled(xml);
    EXPECT_FALSE(spoiled.Load());
    // A failed check drops the old file's seven lines and leaves the three from the XML.
    EXPECT_EQ(spoiled.GetRewardCount(), 3);
    EXPECT_FALSE(spoiled.GetIsFinish(1));
}

// The check groups of one record, position by position: caught tag, claimed, complete, position tag.
std::string CheckGroups(const RewardData& r) {
    std::string text;
    for (int pos = 0; pos < 5; ++pos) {
        // Flags are printed as 0 or 1. A claimed, incomplete line that caught 11 at a position
        // expecting 11 gives 111011.
        text += std::to_string(r.caughtTags[pos]) + std::to_string(r.claimed) + std::to_string(r.complete) +
                std::to_string(r.positionTags[pos]);
    }
    return text;
}

// A current-layout file holding the records in the given order, with the given check text.
std::string CurrentFile(const std::vector<RewardData>& records, const std::string& check) {
    std::string file("\x00\x00\x40\x40", 4);
    int32_t count = static_cast<int32_t>(records.size());
    file.append(reinterpret_cast<const char*>(&count), 4);
    // Records are written as raw memory, so the fields of RewardData, their order and their
    // padding are the file format. Changing the struct changes what stored files mean.
    for (const RewardData& r : records) file.append(reinterpret_cast<const char*>(&r), sizeof r);
    std::string block(4096, '\0');
    block.replace(0, check.size(), check);
    PublicTool::ShiftData(block.data(), 4096, false);
    return file + block;
}

// Builds a record with the complete flag unset. A negative caughtAt means nothing is caught;
// otherwise it must index into tags, which may hold at most five entries. Positions without a tag
// stay 0.
RewardData LineRecord(int line, const std::vector<int>& tags, int caughtAt, bool claimed) {
    RewardData r{};
    r.line = line;
    for (size_t pos = 0; pos < tags.size(); ++pos) r.positionTags[pos] = tags[pos];
    if (caughtAt >= 0) r.caughtTags[caughtAt] = tags[caughtAt];
    r.claimed = claimed;
    return r;
}

// The check text covers lines 0 to count - 1 whatever lines the file holds; a line without a record
// counts as all zero.
TEST_F(Collection, CheckCoversLinesZeroToCountLessOneWhateverLinesTheFileHolds) {
    const RewardData line0 = LineRecord(0, {1, 2, 3, 4, 35}, 2, false);
    const RewardData line1 = LineRecord(1, {11, 12, 13, 14, 15}, 0, true);
    const RewardData line5 = LineRecord(5, {51, 52, 53, 54, 55}, 4, false);
    const RewardData none{};
    struct Case {
        const char* what;
        std::string check;
        bool loads;
    };
    const Case cases[] = {
        {"lines 0, 1 and 2 (no record: zero)", CheckGroups(line0) + CheckGroups(line1) + CheckGroups(none), true},
        {"the records held, in their order", CheckGroups(line0) + CheckGroups(line1) + CheckGroups(line5), false},
    };
    for (const Case& c : cases) {
        test::writeFile(path, CurrentFile({line0, line1, line5}, c.check));
        RewardInfo info(xml);
        EXPECT_EQ(info.Load(), c.loads) << c.what;
        EXPECT_EQ(info.GetNiqiuData(5, 4), c.loads ? 55 : 0) << c.what;
        EXPECT_EQ(info.GetIsGot(1), c.loads) << c.what;
        if (!c.loads) continue;
        // Its save (line 2 now has a record of its own) loads back whole.
        ASSERT_TRUE(info.Save());
        RewardInfo again(xml);
        EXPECT_TRUE(again.Load()) << c.what;
        EXPECT_EQ(again.GetNiqiuData(5, 4), 55);
    }

    // A file of lines 0 to N - 1 is written back byte for byte.
    const RewardData line2 = LineRecord(2, {21, 35}, 1, false);
    // These position tags equal those in the XML. Otherwise loading would replace them and the
    // saved bytes would differ.
    const std::string valid =
        CurrentFile({line0, line1, line2}, CheckGroups(line0) + CheckGroups(line1) + CheckGroups(line2));
    test::writeFile(path, valid);
    RewardInfo info(xml);
    ASSERT_TRUE(info.Load());
    ASSERT_TRUE(info.Save());
    EXPECT_EQ(test::readFile(path), valid);
}

TEST_F(Collection, MissingOrHostileLayoutGivesAnEmptyBook) {
    std::string deep = "<reward><Public>";
    // Unclosed elements nested 200000 deep would exhaust the stack of a parser that recurses once
    // per level.
    for (int i = 0; i < 200000; ++i) deep += "<i>";
    const std::string layouts[] = {"", "<reward><Public><i tag=\"1\" line=\"0\" pos=\"0\"", deep};
    for (const std::string& text : layouts) {
        test::writeFile(xml, text);
        RewardInfo info(xml);
        EXPECT_FALSE(info.Load());
        EXPECT_EQ(info.GetRewardCount(), 0);
        // With no lines to fill, a catch has to be ignored without failing.
        info.AddNiqiu(1);
        EXPECT_EQ(info.GetImgNameByTag(1), nullptr);
    }
    RewardInfo missing(dir + "nothing.xml");
    EXPECT_EQ(missing.GetRewardCount(), 0);
}

}  // namespace
