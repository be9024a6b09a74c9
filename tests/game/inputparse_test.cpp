// The guarded XML loader: table files cut off inside a UTF-8 character are read without stepping past their end.
#include <gtest/gtest.h>

#include <string>
#include <tinyxml.h>

#include "Common/InputParse.h"
#include "support/GuardPages.h"
#include "support/TempDir.h"

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// A UTF-8 lead byte makes the parser take up to four bytes at once, whatever follows it. Every block allocated
// while loading ends at an inaccessible page, so any read past the text faults (the parser's own reads are out
// of AddressSanitizer's sight).
bool loadGuarded(TiXmlDocument& doc, const std::string& path) {
    test::GuardPages guard;
    return inputparse::LoadXmlFile(doc, path);
}

TEST(LoadXmlFile, FileEndingInsideAUtf8CharacterIsReadWithinItsBytes) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        // The level table of the report, 78 bytes: element text ending in the lead of a two-byte character.
        {"level table", kDeclaration + "<LvData><Public><Lv lv=\"1\" namelv=\"1\">x\xCF"},
        {"three-byte lead", kDeclaration + "<LvData><Public><Lv lv=\"1\">x\xE4"},
        {"three-byte lead and one more", kDeclaration + "<LvData><Public><Lv lv=\"1\">x\xE4\xB8"},
        {"four-byte lead", kDeclaration + "<LvData><Public><Lv lv=\"1\">x\xF0"},
        {"four-byte lead and two more", kDeclaration + "<LvData><Public><Lv lv=\"1\">x\xF0\x9F\x90"},
        {"in an attribute value", kDeclaration + "<LvData><Lv lv=\"\xF0"},
        {"after an entity's ampersand", kDeclaration + "<LvData><Lv>&\xF0"},
    };
    ASSERT_EQ(cases[0].bytes.size(), 78u);
    test::TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.file("LevName.xml");
        test::writeFile(path, c.bytes);
        TiXmlDocument doc;
        // Unfinished, so refused like any malformed table.
        EXPECT_FALSE(loadGuarded(doc, path)) << c.name;
    }
}

TEST(LoadXmlFile, WholeUtf8CharactersAtTheEndStillLoad) {
    test::TempDir dir;
    const std::string path = dir.file("LevName.xml");
    // "title" in two-, three- and four-byte characters, then a whole four-byte character as the file's last bytes.
    test::writeFile(path, kDeclaration + "<LvData><Lv lv=\"1\">\xCF\x80\xE6\xA0\x87\xF0\x9F\x90\x9F</Lv></LvData>\xF0\x9F\x90\x9F");
    TiXmlDocument doc;
    ASSERT_TRUE(loadGuarded(doc, path));
    const TiXmlElement* lv = doc.FirstChildElement("LvData")->FirstChildElement("Lv");
    ASSERT_NE(lv, nullptr);
    EXPECT_STREQ(lv->GetText(), "\xCF\x80\xE6\xA0\x87\xF0\x9F\x90\x9F");
}

}  // namespace
