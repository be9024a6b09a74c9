// The level table: the experience threshold, title picture and title text of levels 1 to 99.
#pragma once

#include <optional>
#include <string>

class UserData;

struct USER_LEV_ENTRY {
    int exp = 0;          // cumulative experience of the level
    int namelv = 5;       // title picture number: "ui_chenghao_L%d.png"
    char name[64] = {};   // title text, zero-terminated
};

class UserLevData {
public:
    static constexpr int kLevels = 99;

    // The 99 default entries with the thresholds of every level "LevName.xml" defines, read from the
    // writable directory.
    UserLevData();
    // The same, from the given file.
    explicit UserLevData(const std::string& xmlPath);

    // The threshold rule: T[0] .. T[98], as a new array owned by the caller (delete[]).
    static int* GetLvExpArry();

    // A copy of the entry of level 1 to 98 (entry level - 1); none for any other level, 99 included.
    std::optional<USER_LEV_ENTRY> GetLevDataForIndex(int level) const;

    // The level-up step on the record: at most one level per call; true on a rise.
    bool LvUP(UserData& user) const;

private:
    void LoadXml(const std::string& path);

    USER_LEV_ENTRY m_entries[kLevels];
};
