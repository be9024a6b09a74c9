// The record stores' files: whole saves while another thread saves.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "Data/PayInfo.h"
#include "Data/PublicTool.h"
#include "Data/RewardInfo.h"
#include "Data/UserInfo.h"
#include "engine/platform/FileUtils.h"
#include "support/TempDir.h"
#include "support/TestHub.h"

namespace {

class RecordFiles : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetHub();
        eng::FileUtils::getInstance()->setWritablePath(dir.path());
        ASSERT_TRUE(UserInfo::SetFileNameFullPath(dir.file("data1").c_str()));
        ASSERT_TRUE(RewardInfo::SetFileNameFullPath(dir.file("data2").c_str()));
        ASSERT_TRUE(PayInfo::SetFileNameFullPath(dir.file("data4").c_str()));
        std::memset(&hub->tongjiData, 0, sizeof hub->tongjiData);
        hub->savedCount = {};
    }
    void TearDown() override { eng::FileUtils::getInstance()->setWritablePath(test::writableDir()); }

    test::TempDir dir;
    PublicTool* hub = test::hub();
};

// The statistics file holds two pairs that always change together: the timer's freeGold and timerGold,
// and the main thread's roundsWon and catchByKind[0].
bool TongjiFileIsWhole(const std::string& path) {
    std::string file = test::readFile(path);
    if (file.size() != sizeof(TONGJI_DATA) + sizeof(TONGJI_SAVED_COUNT)) return false;
    TONGJI_DATA data;
    TONGJI_SAVED_COUNT saved;
    std::memcpy(&data, file.data(), sizeof data);
    std::memcpy(&saved, file.data() + sizeof data, sizeof saved);
    return data.freeGold == saved.timerGold && data.roundsWon == data.catchByKind[0];
}

// One thread saves the record again and again while the main thread keeps changing it through its
// setters, saving now and then; every file the other thread leaves must pass its own check.
TEST_F(RecordFiles, SavesFromAnotherThreadWriteWholeRecords) {
    struct Case {
        const char* store;
        std::function<void()> otherThreadSave;
        std::function<void(int)> mainThreadChange;  // setters only
        std::function<void()> mainThreadSave;
        std::function<bool()> fileIsWhole;
    };
    UserInfo* profile = UserInfo::GetUserInfo();
    PayInfo* luck = PayInfo::GetPayInfo();
    const std::string tongji = dir.file("Tongji");
    const Case cases[] = {
        {"profile", [profile] { profile->AddMoneyAndSave(1); },
         [profile](int i) {
             profile->SetJiangjuan(i);
             profile->SetShoutao(i / 2);
             profile->SetPlayCount(i);
             profile->SetName(i % 2 ? "odd" : "even");
             profile->SetExp(i * 10);
         },
         [profile] { profile->Save(); },
         [] {
             UserInfo probe;
             return probe.Load();
         }},
        {"luck", [luck] { luck->Save(); },
         [luck](int i) {
             luck->SetFailedCount(i);
             luck->SetNowManHand(static_cast<SHOUTYPE>(i % 3));
             luck->SetNewPlayer(i % 5);
         },
         [luck] { luck->Save(); },
         [] {
             PayInfo probe;
             return probe.Load();
         }},
        {"statistics", [this] { hub->AddTimerGoldTongji(6); },
         [this](int) {
             hub->ChangeAndSaveTongji([](TONGJI_DATA& d, TONGJI_SAVED_COUNT&) {
                 d.roundsWon++;
                 d.catchByKind[0]++;
             });
         },
         [this] { hub->SaveTongji(); },
         [tongji] { return TongjiFileIsWhole(tongji); }},
    };
    constexpr int kSaves = 400;
    for (const Case& c : cases) {
        std::atomic<int> torn{0};
        std::atomic<bool> done{false};
        std::thread other([&] {
            for (int i = 0; i < kSaves; ++i) {
                c.otherThreadSave();
                if (!c.fileIsWhole()) ++torn;
            }
            done = true;
        });
        for (int i = 0; !done; ++i) {
            c.mainThreadChange(i);
            if (i % 20000 == 0) c.mainThreadSave();
        }
        other.join();
        EXPECT_EQ(torn.load(), 0) << c.store << ": files that fail their own check, of " << kSaves;
        EXPECT_TRUE(c.fileIsWhole()) << c.store;
    }
}

}  // namespace
