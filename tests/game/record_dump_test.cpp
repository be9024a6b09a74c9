// The luck record and the collection in the headless dump.
#include <gtest/gtest.h>

#include "App/GameDump.h"
#include "App/RecordDump.h"
#include "Data/RewardInfo.h"
#include "support/TempDir.h"
#include "support/TestHub.h"

namespace {

// Compares the JSON of a luck record and of a collection with expected text, then looks for a
// section for each in the full game dump after RegisterRecordDumps has run. The luck record is not
// loaded at all and the collection's Load finds no data2 in the new folder, so both report loaded
// as false.
TEST(RecordDump, LuckRecordAndCollectionAsJson) {
    test::resetHub();
    PayInfo luck;
    luck.SetFailedCount(5);
    luck.SetNewPlayerRand(2, true, false, false);
    std::string json = LuckRecordJson(luck);
    // rfind with position 0 matches at the start alone, which makes this a prefix check.
    EXPECT_EQ(json.rfind(std::string("{\"loaded\":false,\"newPlayer\":0,\"failedCount\":5,\"nowManHand\":0,\"userId\":\"") +
                             test::hub()->getUserId() + "\",\"table\":[{\"kind\":1,",
                         0),
              0u);
    EXPECT_NE(json.find("{\"kind\":2,\"shown\":1,\"caught\":1,\"shownRound\":0,\"caughtRound\":0}"), std::string::npos);

    std::string dir = test::makeTempDir();
    test::writeFile(dir + "r.xml", R"(<reward><Public><i tag="4" namelv="x" line="0" pos="1"/></Public></reward>)");
    RewardInfo collection(dir + "r.xml");
    RewardInfo::SetFileNameFullPath((dir + "data2").c_str());
    collection.Load();
    collection.AddNiqiu(4);
    EXPECT_EQ(CollectionJson(collection),
              "{\"loaded\":false,\"lines\":[{\"line\":0,\"claimed\":false,\"complete\":false,"
              "\"caught\":[0,4,0,0,0],\"tags\":[0,4,0,0,0]}]}");

    RegisterRecordDumps();
    std::string dump = GameDumpJson();
    EXPECT_NE(dump.find("\"luck\":{\"loaded\":"), std::string::npos);
    EXPECT_NE(dump.find("\"collection\":{\"loaded\":"), std::string::npos);
}

}  // namespace
