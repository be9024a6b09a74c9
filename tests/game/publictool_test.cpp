// The hub: construction and launch data, hands, random draws, the player identifier and small services.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/ConfigDefaults.h"
#include "Common/CryptoUtil.h"
#include "Common/HostBridge.h"
#include "Data/PublicTool.h"
#include "Data/UserInfo.h"
#include "engine/platform/Config.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "support/TempDir.h"

namespace {

// Checks the PublicTool hub against temporary writable and package folders, a registry of host
// methods and a replaceable random source. The hub is one object per process: the first call of
// sharedPublicTool builds it, and later tests in the same run share its state. The construction
// test therefore registers its host method and writes its package files before that call. The md5
// helper digests salt and device id into the identifiers the hub is expected to return.
std::string md5(const std::string& text) {
    // Room for 32 hex digits and a zero; clearing the buffer ends the string even if the digest
    // writes digits alone.
    char out[33] = {};
    CryptoUtil::MD5(text.data(), static_cast<int>(text.size()), out);
    return out;
}

class PublicToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before a test can build the hub, whose constructor copies package tables into the
        // writable folder.
        eng::FileUtils::getInstance()->setWritablePath(dir.path());
        eng::FileUtils::getInstance()->setPackagePath(package.path());
        HostRegistry::instance().clear();
    }
    void TearDown() override {
        // Host methods and random sources registered by a test may refer to its local variables,
        // which are gone by now, so neither may stay for the next test.
        HostRegistry::instance().clear();
        PublicTool::setRandomSource(nullptr);
        eng::Config::getInstance()->clearOverrides();
        eng::FileUtils::getInstance()->setPackagePath("");
    }
    test::TempDir dir, package;
};

// The hub is built once per process: its construction and the launch's data step are checked in order.
TEST_F(PublicToolTest, ConstructionThenLaunchData) {
    std::vector<HostArgs> banned;
    HostRegistry::instance().registerMethod(kEngineActivityClass, "setAdBanned", "(Z)V", [&](const HostArgs& a) {
        banned.push_back(a);
        return HostValue();
    });
    test::writeFile(package.file("BoxItem.xml"), "<BoxData/>");
    test::writeFile(dir.file("GLData.data"), "kept");  // already copied by an earlier version

    PublicTool* hub = PublicTool::sharedPublicTool();
    EXPECT_EQ(PublicTool::sharedPublicTool(), hub);
    // Building the hub calls the host once, and the second sharedPublicTool call adds no further
    // one.
    EXPECT_EQ(banned, std::vector<HostArgs>{HostArgs{true}});
    EXPECT_EQ(test::readFile(dir.file("BoxItem.xml")), "<BoxData/>");
    EXPECT_EQ(test::readFile(dir.file("GLData.data")), "kept") << "never copied over an existing file";
    ASSERT_EQ(hub->handTable.size(), 1u);
    EXPECT_EQ(hub->handTable.at(0), SHOUTYPE_NORMAL);
    EXPECT_EQ(hub->nowBeiqu, 0);
    EXPECT_EQ(hub->GetCDByType(6), 35);

    test::writeFile(package.file("LevName.xml"), "<LvData><Public/></LvData>");
    UserInfo store;
    store.SetMoney(432);
    UserInfo::SetFileNameFullPath(dir.file("data1").c_str());
    // Writes a profile with 432 gold for GameDataInit to find; the shared profile showing 432
    // below proves that the launch step read the file.
    ASSERT_TRUE(store.Save());
    hub->GameDataInit();
    EXPECT_STREQ(UserInfo::GetFileNameFullPath(), dir.file("data1").c_str());
    EXPECT_TRUE(UserInfo::GetUserInfo()->IsLoaded());
    EXPECT_EQ(UserInfo::GetUserInfo()->GetMoney(), 432);
    EXPECT_TRUE(std::filesystem::exists(dir.file("LevName.xml")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("RewardResInfo.xml"))) << "not in this package: nothing copied";
    // Keys are slots in the table: launch adds two hands after the normal one that the constructor
    // put in slot 0.
    const std::map<int32_t, SHOUTYPE> hands = {{0, SHOUTYPE_NORMAL}, {1, SHOUTYPE_NVREN}, {2, SHOUTYPE_LAOREN}};
    EXPECT_EQ(hub->handTable, hands);
    hub->setHandValue(SHOUTYPE_NVREN);
    EXPECT_EQ(hub->handTable, hands) << "an owned hand is not added twice";
}

TEST_F(PublicToolTest, HandNamesCoolDownsAndNumbers) {
    struct HandCase {
        int kind;
        const char* name;
    };
    // Kinds without a name of their own, such as 7 and -1, fall back to normal.
    for (HandCase c : {HandCase{0, "normal"}, {1, "laoren"}, {2, "nvren"}, {7, "normal"}, {-1, "normal"}}) {
        EXPECT_STREQ(PublicTool::getHandString(static_cast<SHOUTYPE>(c.kind)), c.name) << c.kind;
    }
    PublicTool* hub = PublicTool::sharedPublicTool();
    struct CdCase {
        int kind, rounds;
    };
    for (CdCase c : {CdCase{3, 0}, {4, 5}, {5, 10}, {6, 35}, {0, 0}, {7, 0}}) {
        EXPECT_EQ(hub->GetCDByType(c.kind), c.rounds) << c.kind;
    }
    EXPECT_EQ(PublicTool::intToString(-407), "-407");
    EXPECT_EQ(PublicTool::intToString(0), "0");
    // The smallest value has no positive counterpart in 32 bits, so a conversion that negates
    // first would go wrong here.
    EXPECT_EQ(PublicTool::intToString(INT32_MIN), "-2147483648");
}

TEST_F(PublicToolTest, RandomDrawsAreRemaindersOfTheSource) {
    PublicTool* hub = PublicTool::sharedPublicTool();
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(hub->random(1), 0);
        int p = hub->RandomPercentage();
        EXPECT_GE(p, 0);
        EXPECT_LT(p, 100);
    }
    uint32_t next = 0;
    // Captures next by reference, so each case sets the value that the following draw divides.
    PublicTool::setRandomSource([&] { return next; });
    struct Case {
        uint32_t value;
        int n, draw;
    };
    // The remainder is taken unsigned: 0xffffffff is 4294967295, which leaves 95 for 100, where a
    // signed -1 would leave -1. A range of 0 or below gives 0 instead of dividing.
    for (Case c : {Case{0xffffffffu, 100, 95}, {12345, 10000, 2345}, {7, 0, 0}, {7, -3, 0}, {99, 100, 99}}) {
        next = c.value;
        EXPECT_EQ(hub->random(c.n), c.draw) << c.value << " % " << c.n;
    }
    next = 0xffffffffu;
    EXPECT_EQ(hub->RandomPercentage(), 95);

    // The fixed source has to go first: it would return the same value in both runs, and the
    // comparison would prove nothing about the seed.
    PublicTool::setRandomSource(nullptr);
    PublicTool::seedRandom(42);
    std::vector<int> first, second;
    for (int i = 0; i < 5; ++i) first.push_back(hub->random(1000));
    PublicTool::seedRandom(42);
    for (int i = 0; i < 5; ++i) second.push_back(hub->random(1000));
    EXPECT_EQ(first, second) << "a seeded run repeats its draws";
}

TEST_F(PublicToolTest, PlayerIdIsTheDigestOfSaltAndDeviceId) {
    PublicTool* hub = PublicTool::sharedPublicTool();
    const std::string salt(ConfigDefaults::defaultFor(ConfigDefaults::kIdSalt));
    EXPECT_EQ(std::string(hub->getUserId()), md5(salt)) << "no host: the salt alone";

    HostRegistry::instance().registerMethod(kEngineHelperClass, "getDeviceId", "()Ljava/lang/String;",
                                            [](const HostArgs&) { return HostValue(std::string("device-42")); });
    const std::string id = hub->getUserId();
    EXPECT_EQ(id, md5(salt + "device-42"));
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(std::string(hub->getUserId()), id) << "the same device gives the same identifier";

    // Salt and device id are read again at each call, so a new override shows at once. The salt
    // goes first, with no separator.
    eng::Config::getInstance()->setOverride(std::string(ConfigDefaults::kIdSalt), "another-salt");
    EXPECT_EQ(std::string(hub->getUserId()), md5("another-saltdevice-42"));
}

TEST_F(PublicToolTest, CheckMd5WritesDigitsOnly) {
    char out[40];
    // The filler shows at index 32 whether a terminating zero was written; callers of checkMD5
    // have to end the string themselves.
    std::memset(out, '#', sizeof out);
    PublicTool::checkMD5("abc", out);
    EXPECT_EQ(std::string(out, 32), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(out[32], '#');
}

}  // namespace

namespace {

TEST(PublicToolSheets, LoadAddsTheSheetsFramesAndRemoveKeepsThem) {
    // Run alone, this test builds the hub, which copies the package tables: never into the user's folder.
    eng::FileUtils::getInstance()->setWritablePath(test::makeTempDir());
    eng::FileUtils::getInstance()->setPackagePath("");  // the generated package
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    size_t before = frames->size();
    PublicTool* hub = PublicTool::sharedPublicTool();
    hub->LoadResourceToBatchNode("Chitang_Resource");
    size_t loaded = frames->size();
    // Strictly more frames, so the sheet must not be cached already when this test starts.
    EXPECT_GT(loaded, before);
    hub->LoadResource("Chitang_Resource");
    EXPECT_EQ(frames->size(), loaded) << "a cached sheet is harmless to load again";
    hub->RemoveResource("Chitang_Resource");
    EXPECT_EQ(frames->size(), loaded) << "the sheet's frames stay for later screens";
}

}  // namespace
