// The shared helpers: music switching through volumes, package copies that never overwrite, the XML reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Common/AudioManager.h"
#include "Common/CopyFileTool.h"
#include "Common/XMLReadAndWrite.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "support/TempDir.h"

namespace {

// Runs the audio, file-copy and XML helpers against surroundings the tests control. A
// NullAudioEngine set as the engine records the calls AudioManager makes, so they can be counted
// and their file, volume and id read back. For the copies, two temporary directories act as the
// package and the writable path. The XML test writes good and bad documents and expects failures
// to show as false or null.
class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override { eng::AudioEngine::setInstance(&audio); }
    // The engine is a member of this fixture, so the global pointer has to be cleared before the
    // member is destroyed.
    void TearDown() override { eng::AudioEngine::setInstance(nullptr); }
    std::vector<eng::AudioCall> plays() const { return audio.callsNamed("playBackgroundMusic"); }
    eng::NullAudioEngine audio;
};

TEST_F(AudioManagerTest, MusicRestartsOnlyForAnotherFileAndSwitchesWorkThroughVolume) {
    AudioManager* music = AudioManager::Getinstance();
    music->PlayeMusic("bg-a.mp3", true);
    // The same name again starts nothing: the count of plays stays at 1.
    music->PlayeMusic("bg-a.mp3", true);
    ASSERT_EQ(plays().size(), 1u);
    music->SetMusic(false);
    // Switching off does not block a new file: it is started at volume 0, so that switching on
    // later needs only a volume change.
    music->PlayeMusic("bg-b.mp3", true);
    ASSERT_EQ(plays().size(), 2u);
    EXPECT_EQ(plays()[1].file, "bg-b.mp3");
    EXPECT_FLOAT_EQ(plays()[1].volume, 0.0f) << "switched off: it plays silently";
    music->StopMusic(false);
    EXPECT_EQ(music->GetMusicName(), "bg-b.mp3") << "the name is kept after a stop";
    // The kept name still counts as the current file, so asking for it after the stop adds no play
    // call and the count stays at 2.
    music->PlayeMusic("bg-b.mp3", true);
    EXPECT_EQ(plays().size(), 2u);
    music->SetMusic(true);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1.0f);

    music->SetEffect(false);
    // With effects off the call still reaches the engine and returns an id, which StopEffect needs
    // to name the sound.
    unsigned id = music->PlayeEffect("UICheck-1.wav", false);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.0f);
    ASSERT_EQ(audio.callsNamed("playEffect").size(), 1u);
    music->StopEffect(id);
    ASSERT_EQ(audio.callsNamed("stopEffect").size(), 1u);
    EXPECT_EQ(audio.callsNamed("stopEffect")[0].id, id);
    music->SetEffect(true);
}

class CopyFileToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::getInstance()->setWritablePath(writable.path());
        eng::FileUtils::getInstance()->setPackagePath(package.path());
    }
    // FileUtils is shared by the tests, so the package path is emptied to keep later ones from
    // looking in this fixture's directory.
    void TearDown() override { eng::FileUtils::getInstance()->setPackagePath(""); }
    test::TempDir writable, package;
};

TEST_F(CopyFileToolTest, CopiesMissingFilesAndLeavesExistingOnes) {
    CopyFileTool* tool = CopyFileTool::Getinstance();
    test::writeFile(package.file("LevName.xml"), "new package copy");
    // Length 10 covers the nine written bytes and the literal's closing zero. Without a length the
    // string would end at its leading zero and the file would be empty, which would not show that
    // binary data survives the copy.
    test::writeFile(package.file("BoxItem.xml"), std::string("\0\1binary\xff", 10));
    test::writeFile(writable.file("LevName.xml"), "older copy");

    // The writable directory already has this name, so its text stays although the package holds
    // another.
    tool->CopyDataToWritePath("LevName.xml");
    tool->CopyDataToWritePath("BoxItem.xml");
    tool->CopyDataToWritePath("Missing.xml");
    EXPECT_EQ(test::readFile(writable.file("LevName.xml")), "older copy");
    EXPECT_EQ(test::readFile(writable.file("BoxItem.xml")), std::string("\0\1binary\xff", 10));
    EXPECT_FALSE(std::filesystem::exists(writable.file("Missing.xml"))) << "a missing package file leaves no copy";
    // Once the package has it, the next start copies it.
    test::writeFile(package.file("Missing.xml"), "arrived");
    tool->CopyDataToWritePath("Missing.xml");
    EXPECT_EQ(test::readFile(writable.file("Missing.xml")), "arrived");

    EXPECT_FALSE(tool->isFileExist(nullptr, writable.path().c_str()));
    EXPECT_TRUE(tool->isFileExist("BoxItem.xml", writable.path().c_str()));
    EXPECT_FALSE(tool->isFileExist("Nope.xml", writable.path().c_str()));
}

TEST_F(CopyFileToolTest, CopiesOnlyAWholeRead) {
    CopyFileTool* tool = CopyFileTool::Getinstance();
    // A directory opens for reading but gives no bytes: an empty copy would hide the real file for good.
    std::filesystem::create_directory(package.file("LevName.xml"));
    tool->CopyDataToWritePath("LevName.xml");
    EXPECT_FALSE(std::filesystem::exists(writable.file("LevName.xml")));
    // The direct call reports the failed read through its result, and must leave no destination
    // file behind either.
    EXPECT_FALSE(tool->copyData("LevName.xml", package.path().c_str(), "Copy.xml", writable.path().c_str()));
    EXPECT_FALSE(std::filesystem::exists(writable.file("Copy.xml")));

    // The directory has to go before a file can take its name. As the failed attempts left nothing
    // in the writable directory, the next call copies the real table.
    std::filesystem::remove(package.file("LevName.xml"));
    test::writeFile(package.file("LevName.xml"), "the real table");
    tool->CopyDataToWritePath("LevName.xml");
    EXPECT_EQ(test::readFile(writable.file("LevName.xml")), "the real table");

    // A package file that is empty is read whole, and copied as it is.
    test::writeFile(package.file("Empty.xml"), "");
    tool->CopyDataToWritePath("Empty.xml");
    EXPECT_TRUE(std::filesystem::is_regular_file(writable.file("Empty.xml")));
    EXPECT_EQ(test::readFile(writable.file("Empty.xml")), "");
}

TEST(XMLReadAndWrite, FindsElementsAndFailsSoftly) {
    test::TempDir dir;
    test::writeFile(dir.file("ok.xml"), "<Root><Public><A v=\"1\"/></Public></Root>");
    XMLReadAndWrite ok(dir.file("ok.xml"));
    EXPECT_TRUE(ok.IsLoaded());
    // A null parent gives null, so lookups can be nested like this without a check at each level;
    // only the final result needs one before it is used.
    TiXmlElement* pub = XMLReadAndWrite::ElementForKey(ok.FirstChildElement("Root"), "Public");
    ASSERT_NE(pub, nullptr);
    EXPECT_STREQ(XMLReadAndWrite::ElementForKey(pub, "A")->Attribute("v"), "1");
    EXPECT_EQ(ok.FirstChildElement("Other"), nullptr);
    EXPECT_EQ(XMLReadAndWrite::ElementForKey(nullptr, "A"), nullptr);

    test::writeFile(dir.file("bad.xml"), "<Root><Public>");
    // Nesting this deep would overflow the recursive parser's stack: refused, not parsed.
    std::string deep;
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    test::writeFile(dir.file("deep.xml"), deep);
    for (const std::string& path : {dir.file("bad.xml"), dir.file("absent.xml"), dir.file("deep.xml")}) {
        XMLReadAndWrite doc(path);
        EXPECT_FALSE(doc.IsLoaded()) << path;
        // The first document does begin with a Root element, yet it is not handed out: after a
        // failed load no part of the tree can be reached, whether the file was unfinished, absent
        // or too deep.
        EXPECT_EQ(doc.FirstChildElement("Root"), nullptr) << path;
    }
}

}  // namespace
