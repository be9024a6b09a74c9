// The player's titles: which title picture and text each of the 99 levels carries.
#pragma once

#include <string>
#include <vector>

namespace artgen::data {

constexpr int kLevelCount = 99;

// One title, held for a run of levels; `picture` is the number in "ui_chenghao_L%d.png".
struct TitleRank {
    int picture;
    int firstLevel;     // 0 for a picture that no level of "LevName.xml" names
    int lastLevel;
    std::string name;   // Chinese, shown on the title picture
};

// Every title picture the game can show: the ranks of "LevName.xml" in level order, then the
// picture 0 that the machine shows at level 99 (and for a zeroed profile).
const std::vector<TitleRank>& titleRanks();

struct LevelTitle {
    int level;          // 1 .. 99
    int picture;        // "namelv"
    std::string text;   // UTF-8, under 64 bytes
};

// The 99 entries of "LevName.xml", level 1 first.
std::vector<LevelTitle> levelTitles();

}  // namespace artgen::data
