// The collection book's layout and line rewards, as written to "RewardResInfo.xml".
#include "tools/artgen/data/CollectionBook.h"

#include <cstdio>

namespace artgen::data {
namespace {

// Builds the seven lines of the collection book once, on the first call to bookLines(), and
// returns a reference to that same vector from then on. The XML writer in Data.cpp and the picture
// list in ReferencedFrames.cpp both take their picture names from here, which keeps the names in
// the data file equal to the frames that are drawn.
std::string format(const char* fmt, int v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

}  // namespace

std::string cardFrame(int tag) { return format("ui_souji%02d.png", tag); }

const std::vector<BookLine>& bookLines() {
    static const std::vector<BookLine> lines = [] {
        // Rewards grow down the book; the rare line pays the most.
        struct Reward {
            RewardType type;
            int number;
        };
        const Reward rewards[kBookLines] = {
            {RewardType::Gold, 100},   {RewardType::Tickets, 10}, {RewardType::Gloves, 1}, {RewardType::Gold, 300},
            {RewardType::Tickets, 20}, {RewardType::Gloves, 3},   {RewardType::Gold, 2000},
        };
        std::vector<BookLine> out;
        for (int line = 0; line < kBookLines; ++line) {
            BookLine l{line, {}, rewards[line].type, rewards[line].number,
                       format("ui_souji_jiangli%d_1.png", line), format("ui_souji_jiangli%d_2.png", line),
                       format("ui_souji_jiangli%d_3.png", line), "ui_souji_yilingqu.png"};
            for (int pos = 0; pos < kBookPositions; ++pos) l.tags[pos] = line * kBookPositions + pos + 1;
            out.push_back(l);
        }
        return out;
    }();
    return lines;
}

}  // namespace artgen::data
