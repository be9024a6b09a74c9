// The treasure-box table: items from the XML file and the current zone's odds entries.
#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "support/TestHub.h"

namespace {

class BoxTable : public ::testing::Test {
protected:
    void SetUp() override { test::resetHub(); }
    void Load(const std::string& xml) {
        std::string path = test::makeTempDir() + "BoxItem.xml";
        test::writeFile(path, xml);
        hub->LoadBoxDataFrom(path);
    }
    PublicTool* hub = test::hub();
};

TEST_F(BoxTable, ItemsFromTheFile) {
    Load(R"(<?xml version="1.0"?>
<BoxData><Public>
  <item tag="7" index="0" type="1" number="50" imgname="gold.png"/>
  some text
  <!-- a comment -->
  <other tag="7" index="0" type="2" number="3" imgname="second.png"/>
  <item tag="9" index="31" type="4" number="x1"/>
  <item tag=" 12abc" type="-3"/>
</Public></BoxData>)");
    ASSERT_EQ(hub->boxData.size(), 3u);
    BOX_DATA_XML first = hub->GetBoxDataChildByKey(7);
    EXPECT_EQ(first.type, 1);
    EXPECT_EQ(first.number, 50);
    EXPECT_EQ(first.imgname, "gold.png");
    BOX_DATA_XML loach = hub->GetBoxDataChildByKey(9);
    EXPECT_EQ(loach.index, 31);
    EXPECT_EQ(loach.number, 0);  // no digits
    EXPECT_EQ(loach.imgname, "");
    BOX_DATA_XML leading = hub->GetBoxDataChildByKey(12);
    EXPECT_EQ(leading.type, -3);
    EXPECT_EQ(leading.index, 0);
    BOX_DATA_XML unknown = hub->GetBoxDataChildByKey(8);
    EXPECT_EQ(unknown.tag, -1);
    EXPECT_EQ(unknown.type, 0);
    EXPECT_EQ(unknown.imgname, "");
}

TEST_F(BoxTable, BrokenFilesGiveNoItems) {
    // Nesting deep enough to overflow the parser's stack, plainly and hidden from a naive count: a
    // declaration's quoted value that holds a closing tag, and an element behind a "<" that opens none.
    std::string deep = "<BoxData><Public>", hiddenByDeclaration = deep, hiddenByNonTag = deep;
    for (int i = 0; i < 100000; ++i) {
        deep += "<a x='>'>";
        hiddenByDeclaration += "<a><?xml version=\"></a>\"?>";
        hiddenByNonTag += "< x=\"><a>\"/>";
    }
    const std::string files[] = {
        "", "<BoxData><Public><item tag=\"1\"/>", "<Other><Public><item tag=\"1\"/></Public></Other>",
        "<BoxData><item tag=\"1\"/></BoxData>", deep, hiddenByDeclaration, hiddenByNonTag,
    };
    for (const std::string& xml : files) {
        Load(R"(<BoxData><Public><item tag="3"/></Public></BoxData>)");
        ASSERT_EQ(hub->boxData.size(), 1u);
        Load(xml);
        EXPECT_TRUE(hub->boxData.empty()) << xml.substr(0, 60);
    }
    hub->LoadBoxDataFrom(test::makeTempDir() + "missing.xml");
    EXPECT_TRUE(hub->boxData.empty());
}

TEST_F(BoxTable, OddsOfTheCurrentZone) {
    hub->boxGailv[1] = {{1, {7, 30000}}, {2, {9, 70000}}};
    hub->nowBeiqu = 1;
    EXPECT_EQ(hub->GetBoxGailvCount(), 2);
    EXPECT_EQ(hub->GetBoxTag(2), 9);
    EXPECT_EQ(hub->GetBoxGailv(1), 30000);
    EXPECT_EQ(hub->GetBoxTag(0), 0);  // keys start at 1
    EXPECT_EQ(hub->GetBoxGailv(3), 0);
    hub->nowBeiqu = 3;  // a zone without a table
    EXPECT_EQ(hub->GetBoxGailvCount(), 0);
    EXPECT_EQ(hub->GetBoxTag(1), 0);
    EXPECT_EQ(hub->GetBoxGailv(1), 0);
}

}  // namespace
