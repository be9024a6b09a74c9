// The settings store: typed values with defaults, saved at once, surviving a new process, broken files set aside.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "support/ScopedApp.h"
#include "support/TempDir.h"

using eng::UserDefault;
using test::TempDir;

namespace {

// Each test has its own directory, so no settings pass between tests. Within a test, a second
// UserDefault on the same path() plays the next run of the program: it can know only what the
// first one wrote to the file.
class SettingsTest : public testing::Test {
protected:
    std::string path() const { return tmp.file(UserDefault::kFileName); }
    TempDir tmp;
};

TEST_F(SettingsTest, MissingKeysAndMismatchedTypesGiveTheDefault) {
    UserDefault store(path());
    // Asked with both defaults, so that a fixed answer of either kind would fail.
    EXPECT_TRUE(store.getBoolForKey("_IS_EXISTED", true));
    EXPECT_FALSE(store.getBoolForKey("_IS_EXISTED", false));
    EXPECT_EQ(store.getIntegerForKey("n", -7), -7);
    EXPECT_EQ(store.getFloatForKey("f", 2.5f), 2.5f);
    EXPECT_EQ(store.getStringForKey("s", "dflt"), "dflt");

    // Values are kept as text and interpreted when read. "hello" is no number and 99999999999 is
    // above INT_MAX (2147483647), so both integer reads fall back to 5; the stored 3 is not a
    // bool, yet reads as the string "3".
    store.setStringForKey("word", "hello");
    store.setStringForKey("big", "99999999999");
    store.setIntegerForKey("n", 3);
    EXPECT_EQ(store.getIntegerForKey("word", 5), 5);
    EXPECT_EQ(store.getIntegerForKey("big", 5), 5);  // out of range for an int
    EXPECT_TRUE(store.getBoolForKey("n", true));
    EXPECT_EQ(store.getFloatForKey("word", 1.5f), 1.5f);
    EXPECT_EQ(store.getStringForKey("n"), "3");
    // A missing file is not created by reading.
    UserDefault reader(tmp.file("other.txt"));
    EXPECT_EQ(reader.getIntegerForKey("x", 1), 1);
    EXPECT_NE(access(tmp.file("other.txt").c_str(), F_OK), 0);
}

TEST_F(SettingsTest, AStoredValueOfAnotherKindIsSaidOnceAKeyAndTheDefaultStands) {
    {
        // The header is valid, so the file is accepted and only its values are bad. The literal
        // "\xcf" "1" is split because a hex escape takes every hex digit that follows and would
        // swallow the 1.
        std::FILE* f = std::fopen(path().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // A damaged file that still reads as settings: its values are not what the game stored.
        const std::string text = UserDefault::header() + "\nOperationType=\xcf" "1\nmusic=tru\x85\nscale=x2\n";
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    // Capturing starts before the store loads, so the count of three below also shows that loading
    // logged nothing.
    eng::LogCapture log;
    UserDefault store(path());
    // Nine failed reads must give three lines: one per key, in the order of first reading.
    for (int read = 0; read < 3; ++read) {
        EXPECT_EQ(store.getIntegerForKey("OperationType", 1), 1);
        EXPECT_TRUE(store.getBoolForKey("music", true));
        EXPECT_EQ(store.getFloatForKey("scale", 1.5f), 1.5f);
    }
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    // The byte outside ASCII appears as '?' in the message, so damaged content does not reach the
    // log raw.
    EXPECT_NE(lines[0].find("\"OperationType\" holds \"?1\", not a whole number"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"music\" holds \"tru?\", not true or false"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("\"scale\""), std::string::npos) << lines[2];
}

TEST_F(SettingsTest, EveryValueReadsBackExactlyFromANewStore) {
    // Holds what the line format itself uses, '=', backslash and line breaks, plus a space and a
    // multi-byte character. It serves as a value and as a key, since both need escaping.
    const std::string awkward = "a=b\\c\nd\r e \xe4\xb8\xad";
    {
        // The block ends this store before the next one opens the file.
        UserDefault store(path());
        store.setBoolForKey("music", false);
        store.setBoolForKey("sound", true);
        store.setIntegerForKey("min", INT_MIN);
        store.setIntegerForKey("max", INT_MAX);
        // The reads below compare with EXPECT_EQ, so the saved text needs enough digits to give
        // back the same bits: up to 9 for a float and 17 for a double.
        store.setFloatForKey("tenth", 0.1f);
        store.setFloatForKey("tiny", FLT_MIN);
        store.setFloatForKey("huge", FLT_MAX);
        store.setDoubleForKey("third", 1.0 / 3.0);
        store.setStringForKey("empty", "");
        store.setStringForKey("awkward", awkward);
        store.setStringForKey(awkward, "key too");
        store.setIntegerForKey("max", 41);  // the later value wins
    }
    UserDefault again(path());
    EXPECT_FALSE(again.getBoolForKey("music", true));
    EXPECT_TRUE(again.getBoolForKey("sound", false));
    EXPECT_EQ(again.getIntegerForKey("min"), INT_MIN);
    EXPECT_EQ(again.getIntegerForKey("max"), 41);
    EXPECT_EQ(again.getFloatForKey("tenth"), 0.1f);
    EXPECT_EQ(again.getFloatForKey("tiny"), FLT_MIN);
    EXPECT_EQ(again.getFloatForKey("huge"), FLT_MAX);
    EXPECT_EQ(again.getDoubleForKey("third"), 1.0 / 3.0);
    // An empty string is a stored value, not a missing key, so the default "x" must not appear.
    EXPECT_EQ(again.getStringForKey("empty", "x"), "");
    EXPECT_EQ(again.getStringForKey("awkward"), awkward);
    EXPECT_EQ(again.getStringForKey(awkward), "key too");
}

TEST_F(SettingsTest, ValuesAreOnDiskAsSoonAsTheyAreSet) {
    // The child sets values and ends without any shutdown step.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Never deleted, so no destructor can do the saving; each set call must have written the
        // file itself.
        UserDefault* store = new UserDefault(path());
        store->setBoolForKey("_IS_EXISTED", true);
        store->setIntegerForKey("OperationType", 1);
        store->setStringForKey("name", "loach");
        // _exit skips destructors and exit handlers. It also keeps the child from returning into
        // the test runner and running the remaining tests a second time.
        _exit(0);
    }
    int status = 0;
    // Waiting first ensures that the child has finished writing before the file is read. The
    // status check tells a crashed child from a store that did not save.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    UserDefault store(path());
    EXPECT_TRUE(store.getBoolForKey("_IS_EXISTED"));
    EXPECT_EQ(store.getIntegerForKey("OperationType"), 1);
    EXPECT_EQ(store.getStringForKey("name"), "loach");
}

TEST_F(SettingsTest, BrokenFileIsSetAsideAndTheStoreStartsEmpty) {
    // Cases that start with this valid header fail for their body alone. One bad line condemns the
    // whole file: in the cut-off case, the good line before it is not kept either.
    const std::string header = UserDefault::header() + "\n";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no header", "music=true\n"},
        {"another program's header", "# kite settings 1\nmusic=false\n"},
        {"foreign bytes", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
        {"line without =", header + "music\n"},
        {"unknown escape", header + "music=\\q\n"},
        {"cut-off last line", header + "music=true\nsound=fa"},
        {"empty key", header + "=true\n"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        test::writeFile(tmp.file(UserDefault::kFileName), text);
        // Removes the previous round's copy, so the one compared below comes from this round.
        std::remove((path() + ".broken").c_str());
        eng::LogCapture log;
        UserDefault store(path());
        EXPECT_TRUE(log.contains("moved to " + path() + ".broken"));
        EXPECT_TRUE(store.getBoolForKey("music", true));
        EXPECT_EQ(test::readFile(path() + ".broken"), text);
        // The store must stay usable after the move: it writes a new file at the old path, which
        // the temporary store on the next line reads back.
        store.setBoolForKey("music", false);
        EXPECT_FALSE(UserDefault(path()).getBoolForKey("music", true));
    }
}

// The header names the program that wrote the file, from its application description: a file
// saved under that description reads back, with or without the engine's default one.
TEST_F(SettingsTest, TheHeaderNamesTheProgram) {
    for (const eng::AppDescription& app : {eng::AppDescription(), test::otherApp()}) {
        SCOPED_TRACE(app.name);
        // Lasts for one round; the check after the loop relies on the description being back to
        // the default by then.
        test::ScopedApp scoped(app);
        const std::string header = "# " + app.name + " settings 1\n";
        // encode gives the file's full text without a store, header line first and then one
        // key=value line per entry.
        EXPECT_EQ(UserDefault::encode({{"music", "false"}}), header + "music=false\n");
        test::writeFile(path(), header + "music=false\nname=loach\n");
        UserDefault store(path());
        EXPECT_FALSE(store.getBoolForKey("music", true));
        EXPECT_EQ(store.getStringForKey("name"), "loach");
    }
    EXPECT_EQ(UserDefault::header(), "# app settings 1");
}

TEST_F(SettingsTest, UnreadableFileStartsEmptyAndIsLeftAlone) {
    ASSERT_EQ(mkdir(path().c_str(), 0755), 0);  // opens, but reads fail
    eng::LogCapture log;
    UserDefault store(path());
    // The failed read is reported once, and the store still answers with defaults.
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(store.getIntegerForKey("OperationType", 7), 7);
    store.setIntegerForKey("OperationType", 1);  // cannot be saved: kept for this run
    EXPECT_EQ(store.getIntegerForKey("OperationType", 7), 1);
    // flush reports failure through its result, while the value set above stays readable in
    // memory.
    EXPECT_FALSE(store.flush());
    struct stat st {};
    // The directory must still be there: a failed read, unlike bad content, neither replaces the
    // path nor moves it to ".broken".
    EXPECT_TRUE(stat(path().c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    EXPECT_NE(access((path() + ".broken").c_str(), F_OK), 0);
}

TEST_F(SettingsTest, SharedStoreLivesInTheWritableDirectory) {
    auto* files = eng::FileUtils::getInstance();
    files->setWritablePath(tmp.file("one"));
    UserDefault* first = UserDefault::getInstance();
    first->setIntegerForKey("OperationType", 2);
    EXPECT_EQ(first->getPath(), tmp.file("one/") + UserDefault::kFileName);
    // While the writable path stays the same, each call returns the same store.
    EXPECT_EQ(UserDefault::getInstance(), first);

    files->setWritablePath(tmp.file("two"));
    // The shared store follows the writable path. The 2 saved under "one" is not seen under "two",
    // so the default -1 comes back.
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("OperationType", -1), -1);
    // FileUtils is shared by the whole process, so the path set above would otherwise stay in
    // force for later tests.
    files->setWritablePath("");
}

}  // namespace
