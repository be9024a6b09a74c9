// The record stores' files: whole saves while another thread saves, the copy kept of a file that failed
// its check, logged save failures, and stale temporary files of interrupted saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Common/RecordFile.h"
#include "Data/PayInfo.h"
#include "Data/PublicTool.h"
#include "Data/RewardInfo.h"
#include "Data/UserInfo.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "support/TempDir.h"
#include "support/TestHub.h"

namespace {

// Drives the profile, the luck record, the collection and the hub's statistics through their files
// in a temporary folder. CheckedStores wraps the first three as a load and a change followed by a
// save, so the same steps can run on each; the tests about threads and failing saves list their
// own cases, with the statistics among them. File paths, the hub and the shared profile outlive a
// test, so SetUp resets the hub and points the paths at the test's own folder.
class RecordFiles : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetHub();
        // The statistics file, Tongji, has no path setter here and follows the writable folder.
        eng::FileUtils::getInstance()->setWritablePath(dir.path());
        ASSERT_TRUE(UserInfo::SetFileNameFullPath(dir.file("data1").c_str()));
        ASSERT_TRUE(RewardInfo::SetFileNameFullPath(dir.file("data2").c_str()));
        ASSERT_TRUE(PayInfo::SetFileNameFullPath(dir.file("data4").c_str()));
        // Both structures start at zero, so the pairs that TongjiFileIsWhole compares begin equal.
        std::memset(&hub->tongjiData, 0, sizeof hub->tongjiData);
        hub->savedCount = {};
    }
    // The writable path is global while dir belongs to this fixture, so it must not keep pointing
    // there.
    void TearDown() override { eng::FileUtils::getInstance()->setWritablePath(test::writableDir()); }

    // The collection's layout: two lines of five tags, 1 to 10.
    std::string LayoutXml() {
        std::string xml = "<reward><Public>";
        for (int tag = 1; tag <= 10; ++tag) {
            // Five tags to a line: tag 7 gets line (7 - 1) / 5 = 1 and position (7 - 1) % 5 = 1.
            xml += "<i tag=\"" + std::to_string(tag) + "\" namelv=\"p.png\" line=\"" + std::to_string((tag - 1) / 5) +
                   "\" pos=\"" + std::to_string((tag - 1) % 5) + "\"/>";
        }
        xml += "</Public><Duihuan/></reward>";
        const std::string path = dir.file("RewardResInfo.xml");
        test::writeFile(path, xml);
        return path;
    }

    // A store as a fresh process builds it: its load, and a change followed by a save (true when written).
    struct Store {
        std::function<bool()> load;
        std::function<bool()> changeAndSave;
    };
    // Calling make builds a new object each time, so nothing remembered by an earlier store about
    // the file carries over.
    struct StoreKind {
        const char* file;
        std::function<Store()> make;
    };
    // The profile has to stay first, because AFileThatCannotBeKeptIsNotReplaced takes element 0
    // and works on data1.
    std::vector<StoreKind> CheckedStores() {
        const std::string xml = LayoutXml();
        return {
            {"data1",
             [] {
                 // Both functions hold the same shared object, so the save acts on the store whose
                 // load ran before, and the object lives as long as either function.
                 auto s = std::make_shared<UserInfo>();
                 return Store{[s] { return s->Load(); }, [s] {
                                  s->SetPlayCount(s->GetPlayCount() + 1);
                                  return s->Save();
                              }};
             }},
            {"data4",
             [] {
                 auto s = std::make_shared<PayInfo>();
                 return Store{[s] { return s->Load(); }, [s] {
                                  s->SetFailedCount(s->GetFailedCount() + 1);
                                  return s->Save();
                              }};
             }},
            {"data2",
             [xml] {
                 auto s = std::make_shared<RewardInfo>(xml);
                 return Store{[s] { return s->Load(); }, [s] {
                                  s->AddNiqiu(3);
                                  return s->Save();
                              }};
             }},
        };
    }

    test::TempDir dir;
    PublicTool* hub = test::hub();
};

// Reads one 32-bit value at a byte offset. A file too short to hold it gives -1, which cannot be
// taken for a counter that starts at 0 and rises.
int32_t TongjiFileInt(const std::string& path, size_t offset) {
    std::string file = test::readFile(path);
    int32_t v = -1;
    if (file.size() >= offset + 4) std::memcpy(&v, file.data() + offset, 4);
    return v;
}

// The statistics file holds two pairs that always change together: the timer's freeGold and timerGold,
// and the main thread's roundsWon and catchByKind[0].
bool TongjiFileIsWhole(const std::string& path) {
    std::string file = test::readFile(path);
    // The file is the two structures back to back with nothing before or after, so another size
    // already means an incomplete save.
    if (file.size() != sizeof(TONGJI_DATA) + sizeof(TONGJI_SAVED_COUNT)) return false;
    TONGJI_DATA data;
    TONGJI_SAVED_COUNT saved;
    std::memcpy(&data, file.data(), sizeof data);
    std::memcpy(&saved, file.data() + sizeof data, sizeof saved);
    // Holds if the written copy was taken between changes. A copy taken halfway through one would
    // have one counter of a pair ahead of the other.
    return data.freeGold == saved.timerGold && data.roundsWon == data.catchByKind[0];
}

// One thread saves the record again and again while the main thread keeps changing it through its
// setters, saving now and then; every file the other thread leaves must pass its own check.
TEST_F(RecordFiles, SavesFromAnotherThreadWriteWholeRecords) {
    struct Case {
        const char* store;
        std::function<void()> otherThreadSave;
        std::function<void(int)> mainThreadChange;  // the setters (the statistics' change saves too)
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
             // A separate object reads the file, so the check leaves the shared record that both
             // threads use untouched.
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
             // Both counters rise inside one callback. Split over two calls, a save in between
             // would write roundsWon one ahead of catchByKind[0], and the file would count as
             // torn.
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
                // The main thread may have replaced the file since the save above; that file has
                // to be whole as well.
                if (!c.fileIsWhole()) ++torn;
            }
            done = true;
        });
        // Runs until the other thread has finished, so changes overlap its saves from first to
        // last.
        for (int i = 0; !done; ++i) {
            c.mainThreadChange(i);
            // Saves at i = 0, 20000, 40000 and so on. A save costs far more than a setter, so this
            // keeps the main thread mostly changing the record.
            if (i % 20000 == 0) c.mainThreadSave();
        }
        // The thread uses c, torn and done by reference, so it must end before the count is read
        // and before they go out of scope.
        other.join();
        EXPECT_EQ(torn.load(), 0) << c.store << ": files that fail their own check, of " << kSaves;
        EXPECT_TRUE(c.fileIsWhole()) << c.store;
    }
}

TEST_F(RecordFiles, AFileThatFailsItsCheckIsKeptBeforeTheFirstSaveReplacesIt) {
    const std::string oldLayoutJunk = "not a record of any layout";
    // The length 8 is needed because the text begins with zero bytes; without it the string would
    // end at the first one.
    const std::string currentMarkerJunk = std::string("\x00\x00\x40\x40\x01\x00\x00\x00", 8) + "junk";
    for (const StoreKind& kind : CheckedStores()) {
        const std::string path = dir.file(kind.file);
        const std::string kept = path + ".broken";
        for (const std::string& junk : {oldLayoutJunk, currentMarkerJunk}) {
            test::writeFile(path, junk);
            Store store = kind.make();
            // The failed load leaves the file alone; the copy is made by the save that is about to
            // replace it.
            EXPECT_FALSE(store.load()) << kind.file;
            EXPECT_FALSE(std::filesystem::exists(kept)) << kind.file << ": nothing is copied before a save";
            {
                eng::LogCapture log;
                EXPECT_TRUE(store.changeAndSave()) << kind.file;
                EXPECT_TRUE(log.contains(kept)) << kind.file;
            }
            EXPECT_EQ(test::readFile(kept), junk) << kind.file;
            EXPECT_TRUE(kind.make().load()) << kind.file << ": the save wrote a valid file";
            EXPECT_TRUE(store.changeAndSave());
            EXPECT_EQ(test::readFile(kept), junk) << kind.file << ": kept once, later saves leave it";
            // Clears the way for the second kind of junk, which must produce its own copy.
            std::filesystem::remove(kept);
        }

        // No file, then an empty one, then the valid one the last save wrote: nothing to keep.
        std::filesystem::remove(path);
        for (const std::string before : {"no file", "an empty file", "a valid file"}) {
            if (before == "an empty file") test::writeFile(path, "");
            Store store = kind.make();
            // The first two loads return false just as for a broken file, so a false result alone
            // must not lead to a copy.
            EXPECT_EQ(store.load(), before == "a valid file") << kind.file;
            EXPECT_TRUE(store.changeAndSave()) << kind.file;
            EXPECT_FALSE(std::filesystem::exists(kept)) << kind.file << " after " << before;
        }
    }
}

TEST_F(RecordFiles, AFileThatCannotBeKeptIsNotReplaced) {
    const StoreKind profile = CheckedStores()[0];
    const std::string path = dir.file("data1"), kept = path + ".broken";
    test::writeFile(path, "junk");
    Store store = profile.make();
    EXPECT_FALSE(store.load());
    std::filesystem::create_directory(kept);  // in the way of the copy
    {
        eng::LogCapture log;
        // Refusing to save keeps the sole copy of the unreadable file; writing first would lose
        // it.
        EXPECT_FALSE(store.changeAndSave());
        // Asserted rather than expected, since the next line indexes the first entry.
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_NE(log.errors()[0].find(kept), std::string::npos) << log.errors()[0];
    }
    EXPECT_EQ(test::readFile(path), "junk");
    std::filesystem::remove(kept);
    // The same store object saves again without a new load, so it must still remember that the
    // file has to be kept.
    EXPECT_TRUE(store.changeAndSave()) << "the next save keeps it, then replaces it";
    EXPECT_EQ(test::readFile(kept), "junk");
    EXPECT_TRUE(profile.make().load());

    // A file far larger than any record is moved aside whole instead of copied.
    std::filesystem::remove(kept);
    test::writeFile(path, "junk");
    // Grows the file to one byte over the limit, the smallest size that counts as too large to
    // copy.
    std::filesystem::resize_file(path, RecordFile::kCopyLimit + 1);
    Store big = profile.make();
    EXPECT_FALSE(big.load());
    EXPECT_TRUE(big.changeAndSave());
    EXPECT_EQ(std::filesystem::file_size(kept), RecordFile::kCopyLimit + 1);
    EXPECT_EQ(std::filesystem::file_size(path), UserInfo::kFileSize);
}

// A directory in the file's place makes every save fail (whoever runs the test, root included).
TEST_F(RecordFiles, FailedSavesAreLoggedOncePerStreakAndTheNextSaveTriesAgain) {
    struct Case {
        const char* what;
        const char* file;
        std::function<void()> changeAndSave;  // one step of a counter, then a save
        std::function<int()> inMemory;        // the counter in memory
        std::function<int()> inFile;          // the counter as the file holds it
    };
    UserInfo* profile = UserInfo::GetUserInfo();
    auto own = std::make_shared<UserInfo>();
    auto luck = std::make_shared<PayInfo>();
    auto book = std::make_shared<RewardInfo>(LayoutXml());
    // Gives each save a new tag, so the number of filled positions rises by one each time. The six
    // saves of the collection case use tags 1 to 6 of the layout's ten.
    auto filled = std::make_shared<int>(0);
    const std::string xml = dir.file("RewardResInfo.xml");
    // Counts the filled places over the layout's two lines of five, which serves as the
    // collection's counter.
    auto positionsFilled = [](const RewardInfo& r) {
        int n = 0;
        for (int line = 0; line < 2; ++line)
            for (int pos = 0; pos < 5; ++pos) n += r.GetNiqiuData(line, pos) != 0;
        return n;
    };
    const std::string tongji = dir.file("Tongji");
    const Case cases[] = {
        {"profile save", "data1", [own] { own->SetPlayCount(own->GetPlayCount() + 1), own->Save(); },
         [own] { return own->GetPlayCount(); },
         [] {
             // Loads through a new object, so the value comes from the file; -1 marks a file that
             // did not load and matches no counter.
             UserInfo fresh;
             return fresh.Load() ? fresh.GetPlayCount() : -1;
         }},
        {"gold credit", "data1", [profile] { profile->AddMoneyAndSave(1); }, [profile] { return profile->GetMoney(); },
         [] {
             UserInfo fresh;
             return fresh.Load() ? fresh.GetMoney() : -1;
         }},
        {"luck", "data4", [luck] { luck->SetFailedCount(luck->GetFailedCount() + 1), luck->Save(); },
         [luck] { return luck->GetFailedCount(); },
         [] {
             PayInfo fresh;
             return fresh.Load() ? fresh.GetFailedCount() : -1;
         }},
        {"collection", "data2", [book, filled] { book->AddNiqiu(++*filled), book->Save(); },
         [book, positionsFilled] { return positionsFilled(*book); },
         [xml, positionsFilled] {
             RewardInfo fresh(xml);
             return fresh.Load() ? positionsFilled(fresh) : -1;
         }},
        {"statistics", "Tongji",
         [this] { hub->ChangeAndSaveTongji([](TONGJI_DATA& d, TONGJI_SAVED_COUNT&) { d.roundsWon++; }); },
         [this] { return hub->tongjiData.roundsWon; }, [tongji] { return TongjiFileInt(tongji, 260); }},
        {"timer statistics", "Tongji", [this] { hub->AddTimerGoldTongji(6); },
         [this] { return hub->tongjiData.freeGold; }, [tongji] { return TongjiFileInt(tongji, 256); }},
    };
    // Done before the loop puts a directory at data2. There is no file yet, so the result is not
    // checked.
    book->Load();
    for (const Case& c : cases) {
        const std::string path = dir.file(c.file);
        // Cases that share a file, such as the two on data1, find the one written by the case
        // before, and the directory needs a free name.
        std::filesystem::remove(path);
        std::filesystem::create_directory(path);
        eng::LogCapture log;
        for (int i = 0; i < 3; ++i) c.changeAndSave();
        ASSERT_EQ(log.errors().size(), 1u) << c.what << ": one line for the streak";
        EXPECT_NE(log.errors()[0].find(path), std::string::npos) << log.errors()[0];
        EXPECT_NE(log.errors()[0].find("Is a directory"), std::string::npos) << log.errors()[0];

        std::filesystem::remove(path);
        c.changeAndSave();
        // The three changes made during failed saves and the one just made must all be there, so a
        // failed save may not undo or drop its change.
        EXPECT_EQ(c.inFile(), c.inMemory()) << c.what << ": the next save that can write holds every change";

        // The successful save above ended the streak, so this failure has to add a second line to
        // the log.
        std::filesystem::remove(path);
        std::filesystem::create_directory(path);
        c.changeAndSave();
        EXPECT_EQ(log.errors().size(), 2u) << c.what << ": a new streak is logged again";
        std::filesystem::remove(path);
        // Ends the second streak with a good save, so the next case begins a new one even when it
        // writes the same file.
        c.changeAndSave();
    }
}

TEST_F(RecordFiles, StaleTemporaryFilesOfTheRecordsAreRemovedAndNothingElse) {
    // Each name is a known file, then .tmp. and exactly six letters or digits. Packaged tables and
    // the .broken copies count as known files too.
    const std::vector<std::string> stale = {
        "data1.tmp.Ab3dE9",       "data2.tmp.000000",        "data4.tmp.zzzzzz",        "Tongji.tmp.QWErty",
        "BoxItem.xml.tmp.a1b2c3", "GLData.data.tmp.a1b2c3",  "LevName.xml.tmp.a1b2c3", "RewardResInfo.xml.tmp.a1b2c3",
        "data1.broken.tmp.x1y2z3",
    };
    // Near misses, one rule at a time: five or seven characters instead of six, a hyphen among
    // them, an unknown number, an extra leading letter, and files that are not records.
    std::vector<std::string> kept = {
        "data1",           "data1.broken",     "data1.tmp.Ab3dE",  "data1.tmp.Ab3dE90", "data1.tmp.Ab-dE9",
        "data3.tmp.Ab3dE9", "xdata1.tmp.Ab3dE9", "UserDefault.txt.tmp.Ab3dE9", "notes.tmp.abcdef",
    };
    for (const std::string& name : stale) test::writeFile(dir.file(name), "x");
    for (const std::string& name : kept) test::writeFile(dir.file(name), "x");
    // Its name fits the pattern in full, so it survives because it is a directory.
    std::filesystem::create_directory(dir.file("data2.tmp.abcdef"));  // not a file of ours
    kept.push_back("data2.tmp.abcdef");

    PublicTool::RemoveStaleTemporaryFiles(dir.path());
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) left.push_back(entry.path().filename());
    // A directory is listed in no fixed order, so both lists are sorted. Comparing them whole
    // catches a stale file left behind as well as a wrong removal.
    std::sort(left.begin(), left.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept);
}

}  // namespace
