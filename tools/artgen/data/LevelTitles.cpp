// The player's titles: which title picture and text each of the 99 levels carries.
#include "tools/artgen/data/LevelTitles.h"

namespace artgen::data {
namespace {

constexpr int kLevelsPerRank = 5;

// Stars within a rank: the level's step inside its run of five.
const char* const kStars[kLevelsPerRank] = {"一星", "二星", "三星", "四星", "五星"};

}  // namespace

const std::vector<TitleRank>& titleRanks() {
    static const std::vector<TitleRank> ranks = [] {
        static const char* const names[] = {
            "新手捞客", "池边学徒", "捞鳅小将", "泥塘游侠", "摸鱼好手", "捞鳅能手", "水乡巧手",
            "泥鳅猎人", "捞鳅达人", "一方塘主", "捞鳅高手", "泥鳅克星", "金手指",   "捞鳅专家",
            "水府名家", "捞鳅大师", "泥鳅宗师", "捞鳅圣手", "鳅海传说", "捞鳅至尊",
        };
        std::vector<TitleRank> out;
        int first = 1;
        for (int i = 0; i < static_cast<int>(std::size(names)); ++i) {
            const int last = (i + 1 == static_cast<int>(std::size(names))) ? kLevelCount : first + kLevelsPerRank - 1;
            out.push_back({i + 1, first, last, names[i]});
            first = last + 1;
        }
        out.push_back({0, 0, 0, "泥鳅之王"});
        return out;
    }();
    return ranks;
}

std::vector<LevelTitle> levelTitles() {
    std::vector<LevelTitle> out;
    for (const TitleRank& r : titleRanks()) {
        if (r.firstLevel == 0) continue;
        for (int lv = r.firstLevel; lv <= r.lastLevel; ++lv)
            out.push_back({lv, r.picture, r.name + "·" + kStars[(lv - r.firstLevel) % kLevelsPerRank]});
    }
    return out;
}

}  // namespace artgen::data
