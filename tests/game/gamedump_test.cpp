// The run's state as JSON: profile, settings and hub tables, registered sections, string escaping.
#include <gtest/gtest.h>

#include <string>

#include "App/GameDump.h"
#include "Data/PublicTool.h"
#include "Data/UserInfo.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "support/TempDir.h"

namespace {

// Fills the shared profile and settings with known values, registers one extra section and checks
// the JSON dump built from them. The text is tested first for expected fragments, then by a small
// scan for balanced brackets and closed strings, and last against the file written from the same
// state. A second test feeds single strings to the escaper, including bytes that are not UTF-8.
TEST(GameDump, HoldsProfileSettingsHubAndRegisteredSections) {
    test::TempDir dir;
    eng::FileUtils::getInstance()->setWritablePath(dir.path());
    UserInfo::SetFileNameFullPath(dir.file("data1").c_str());
    UserInfo::GetUserInfo()->SetMoney(123);
    // The quotes in this name must come out escaped, which also gives the scan below an escaped
    // quote to step over.
    UserInfo::GetUserInfo()->SetNameLev("泥鳅 \"king\"");
    eng::UserDefault::getInstance()->setIntegerForKey("OperationType", 2);
    RegisterDumpSection("extra", [] { return std::string("{\"lines\":7}"); });

    std::string json = GameDumpJson();
    for (const char* piece : {"\"profile\":{", "\"gold\":123", "\"level\":1", "\"nameLev\":\"泥鳅 \\\"king\\\"\"",
                              "\"titlePicture\":", "\"settings\":{", "\"OperationType\":2", "\"hub\":{",
                              "\"gailvTable\":[[6200,2800,700,20,100,50],", "\"niqiuCD\":[35,10,5]",
                              "\"handTable\":[{\"pos\":0,\"hand\":0}", "\"extra\":{\"lines\":7}"}) {
        EXPECT_NE(json.find(piece), std::string::npos) << piece << "\nin " << json.substr(0, 400);
    }
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i) {
        char c = json[i];
        if (inString) {
            // Skips the escaped character too, so the \" before king does not end the string and
            // expose later brackets to the count.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            // A final depth of zero is not enough: "}{" also ends at zero, but fails here at its
            // first character.
            ASSERT_GT(depth, 0) << "at " << i;
            --depth;
        }
    }
    EXPECT_EQ(depth, 0);
    EXPECT_FALSE(inString);

    // Nothing changes the state after json was built, so the file must match it byte for byte.
    ASSERT_TRUE(WriteGameDump(dir.file("state.json")));
    EXPECT_EQ(test::readFile(dir.file("state.json")), json);
}

TEST(GameDump, JsonStringsEscapeQuotesBackslashesAndControlsAndReplaceBytesThatAreNotUtf8) {
    struct Case {
        std::string text, json;
    };
    const Case cases[] = {{"plain", "\"plain\""},
                          {"a\"b\\c", "\"a\\\"b\\\\c\""},
                          {"tab\tnl\n", "\"tab\\tnl\\n\""},
                          {std::string("\x01", 1), "\"\\u0001\""},
                          {"中文", "\"中文\""},
                          // Bytes that are not UTF-8: each bad or cut-off sequence one U+FFFD.
                          {"id\xff\xfe", "\"id\xEF\xBF\xBD\xEF\xBF\xBD\""},
                          {"\xE4\xB8", "\"\xEF\xBF\xBD\""},
                          {"\xC0\xAF!", "\"\xEF\xBF\xBD!\""}};
    for (const Case& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.text;
}

}  // namespace
