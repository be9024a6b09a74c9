// File access: package and writable directories, whole-file reads, atomic replacement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/FileUtils.h"
#include "engine/platform/SavedFiles.h"
#include "support/ScopedApp.h"
#include "support/TempDir.h"

using eng::FileUtils;
using test::TempDir;

namespace {

// Restores an environment variable when the test ends.
class ScopedEnv {
public:
    // A null value removes the variable for the time being. The old value is copied into a string
    // because the pointer from getenv may not survive the change. Only the pointer to the name is
    // kept, so the name must outlive the object.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // had_ tells a variable that was unset from one that was set but empty, so each goes back to
    // exactly what it was.
    ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// Tests the shared FileUtils object against a temporary directory. Its two paths are process-wide
// state, so TearDown resets them and no test leaves its directories to the next.
class FilesTest : public testing::Test {
protected:
    void TearDown() override {
        files->setWritablePath("");
        files->setPackagePath("");
    }
    // False for a path that does not exist as well as for one that is not a directory; a link to a
    // directory counts as one.
    static bool isDir(const std::string& p) {
        struct stat st {};
        return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    // Lists names in whatever order the system gives them, so a caller expecting several must
    // sort. A directory that cannot be opened gives an empty list.
    static std::vector<std::string> entries(const std::string& dir) {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
            closedir(d);
        }
        return names;
    }
    FileUtils* files = FileUtils::getInstance();
    TempDir tmp;
};

// The folder is the application description's: the engine's neutral one, or the program's.
TEST_F(FilesTest, WritableDirectoryFollowsXdgThenHomeAndIsCreated) {
    for (const eng::AppDescription& app : {eng::AppDescription(), test::otherApp()}) {
        SCOPED_TRACE(app.dataFolder);
        test::ScopedApp scoped(app);
        const std::string folder = app.dataFolder + "/";
        {
            // The temporary string lasts only to the end of this statement, which is enough
            // because setenv makes its own copy.
            ScopedEnv xdg("XDG_DATA_HOME", tmp.file("xdg").c_str());
            files->setWritablePath("");
            EXPECT_EQ(files->getWritablePath(), tmp.file("xdg/" + folder));
            EXPECT_TRUE(isDir(tmp.file("xdg/" + folder)));
        }
        {
            // Removed explicitly, since a value from the environment the tests run in would win
            // over HOME.
            ScopedEnv xdg("XDG_DATA_HOME", nullptr);
            ScopedEnv home("HOME", tmp.file("home").c_str());
            files->setWritablePath("");
            EXPECT_EQ(files->getWritablePath(), tmp.file("home/.local/share/" + folder));
            EXPECT_TRUE(isDir(tmp.file("home/.local/share/" + folder)));
        }
        {
            // A relative XDG_DATA_HOME is not valid and falls back to the home directory.
            ScopedEnv xdg("XDG_DATA_HOME", "relative/dir");
            // A different home from the block above, so a path remembered from there could not
            // pass for the right answer.
            ScopedEnv home("HOME", tmp.file("home2").c_str());
            files->setWritablePath("");
            EXPECT_EQ(files->getWritablePath(), tmp.file("home2/.local/share/" + folder));
        }
    }
    EXPECT_EQ(eng::AppDescription().dataFolder, "app");
}

TEST_F(FilesTest, ExplicitWritableDirectoryGetsSeparatorAndIsCreated) {
    files->setWritablePath(tmp.file("a/b/c"));
    // The path comes back with a closing slash, so file names can be appended directly, and the
    // missing parents are created too.
    EXPECT_EQ(files->getWritablePath(), tmp.file("a/b/c/"));
    EXPECT_TRUE(isDir(tmp.file("a/b/c")));
}

// The variable is named by the description's prefix: another program's is not read.
TEST_F(FilesTest, PackageDirectoryFromEnvironmentOrSetting) {
    test::ScopedApp scoped(test::otherApp());
    {
        // Both variables are set, so reading the one with the wrong prefix would give app-pkg and
        // be noticed.
        ScopedEnv env("KITE_PACKAGE_DIR", tmp.file("pkg").c_str());
        ScopedEnv app("APP_PACKAGE_DIR", tmp.file("app-pkg").c_str());
        files->setPackagePath("");
        EXPECT_EQ(files->getPackagePath(), tmp.file("pkg/"));
        // An explicit setting wins although the variable is still set.
        files->setPackagePath(tmp.file("other/"));
        EXPECT_EQ(files->getPackagePath(), tmp.file("other/"));
    }
    {
        // Without a setting or the variable: "package" beside the binary.
        ScopedEnv env("KITE_PACKAGE_DIR", nullptr);
        files->setPackagePath("");
        std::string p = files->getPackagePath();
        // The last nine characters are "/package/", closing slash included; the check below adds
        // that the path is absolute.
        EXPECT_EQ(p.substr(p.size() - 9), "/package/");
        EXPECT_EQ(p.front(), '/');
    }
}

TEST_F(FilesTest, FullPathAndReadsResolveAgainstThePackage) {
    files->setPackagePath(tmp.path());
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // All six bytes must come back, including the line ends and 0xFF.
    const std::string bytes("a\0b\xff\n\r", 6);
    test::writeFile(tmp.file("sound.wav"), bytes);

    EXPECT_EQ(files->fullPathForFilename("sound.wav"), tmp.file("sound.wav"));
    // An absolute name is returned unchanged, whether or not such a file exists.
    EXPECT_EQ(files->fullPathForFilename("/abs/x.png"), "/abs/x.png");

    auto data = files->getFileData("sound.wav");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    EXPECT_EQ(files->getFileData(tmp.file("sound.wav")), data);
    EXPECT_TRUE(files->isFileExist("sound.wav"));

    // A missing file reads as an empty buffer, not as an error, so isFileExist is the call that
    // tells whether it is there.
    EXPECT_TRUE(files->getFileData("missing.bin").empty());
    EXPECT_FALSE(files->isFileExist("missing.bin"));
    EXPECT_FALSE(files->isFileExist(""));
}

TEST_F(FilesTest, RelativeDirectoriesAreTakenFromTheCurrentDirectory) {
    // As from "--package-dir pkg --data-dir ./data": both then hold for any later read.
    std::string cwd(4096, '\0');
    ASSERT_NE(getcwd(cwd.data(), cwd.size()), nullptr);
    // Cuts the 4096-byte buffer down to the path that getcwd wrote, ending at its first zero byte.
    cwd.resize(std::char_traits<char>::length(cwd.c_str()));
    ASSERT_EQ(chdir(tmp.path().c_str()), 0);
    files->setPackagePath("pkg");
    files->setWritablePath("./data");
    const std::string package = files->getPackagePath(), writable = files->getWritablePath();
    // The working directory belongs to the whole process, so it is put back before the checks. The
    // paths were set while it was the temporary directory and must still point there now.
    ASSERT_EQ(chdir(cwd.c_str()), 0);

    EXPECT_EQ(package, tmp.file("pkg/"));
    EXPECT_EQ(writable, tmp.file("data/"));
    // Setting the package path does not create the directory, so it is made here before the file
    // is written.
    ASSERT_TRUE(FileUtils::createDirectories(package));
    test::writeFile(tmp.file("pkg/sheet.plist"), "frames");
    ASSERT_TRUE(FileUtils::writeFileAtomically(writable + "data1", "saved", 5));
    // A resolved package path and a writable path read back as themselves.
    EXPECT_EQ(files->getStringFromFile(files->fullPathForFilename("sheet.plist")), "frames");
    EXPECT_EQ(files->getStringFromFile(writable + "data1"), "saved");
    EXPECT_TRUE(files->isFileExist(writable + "data1"));
}

TEST_F(FilesTest, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
    const std::string path = tmp.file("data1");
    // The old content is much longer than the new, so overwriting in place without shortening the
    // file would leave a tail of x behind.
    test::writeFile(tmp.file("data1"), std::string(10000, 'x'));
    const std::string next("new\0content", 11);

    ASSERT_TRUE(FileUtils::writeFileAtomically(path, next.data(), next.size()));
    EXPECT_EQ(test::readFile(path), next);
    EXPECT_EQ(entries(tmp.path()), std::vector<std::string>{"data1"});

    // No data and a length of zero is a valid write that leaves an empty file.
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, nullptr, 0));
    EXPECT_EQ(test::readFile(path), "");
}

TEST_F(FilesTest, AtomicWriteFailureLeavesOldFileUntouched) {
    test::writeFile(tmp.file("keep"), "old");
    ASSERT_EQ(mkdir(tmp.file("adir").c_str(), 0755), 0);
    // The inner directory makes the target non-empty, and its survival shows that the failed write
    // did not touch what was there.
    ASSERT_EQ(mkdir(tmp.file("adir/inner").c_str(), 0755), 0);

    // Renaming over a directory fails after the temporary was written: it must be cleaned up.
    EXPECT_FALSE(FileUtils::writeFileAtomically(tmp.file("adir"), "x", 1));
    EXPECT_TRUE(isDir(tmp.file("adir/inner")));
    // The directory does not exist: no temporary can be made.
    EXPECT_FALSE(FileUtils::writeFileAtomically(tmp.file("nodir/keep"), "x", 1));
    // Here the target is the temporary directory itself, which a file cannot replace.
    EXPECT_FALSE(FileUtils::writeFileAtomically(tmp.path(), "x", 1));

    EXPECT_EQ(test::readFile(tmp.file("keep")), "old");
    auto names = entries(tmp.path());
    std::sort(names.begin(), names.end());
    // Comparing the full list also proves that none of the three failures left a temporary file
    // behind.
    EXPECT_EQ(names, (std::vector<std::string>{"adir", "keep"}));
}

// The page copies its writable folder to the browser's storage after a save: only a save that was done
// asks for that, and many saves ask once until the note is taken.
TEST_F(FilesTest, DoneSavesAreNotedOnceUntilTaken) {
    eng::SavedFiles::take();
    ASSERT_EQ(mkdir(tmp.file("adir").c_str(), 0755), 0);
    EXPECT_FALSE(FileUtils::writeFileAtomically(tmp.file("adir"), "x", 1));
    EXPECT_FALSE(FileUtils::writeFileAtomically(tmp.file("nodir/keep"), "x", 1));
    EXPECT_FALSE(eng::SavedFiles::take()) << "a failed save was noted";

    ASSERT_TRUE(FileUtils::writeFileAtomically(tmp.file("a"), "1", 1));
    ASSERT_TRUE(FileUtils::writeFileAtomically(tmp.file("b"), "2", 1));
    EXPECT_TRUE(eng::SavedFiles::take());
    EXPECT_FALSE(eng::SavedFiles::take()) << "the note outlived its taking";
}

}  // namespace
