// The collection book's layout and line rewards, as written to "RewardResInfo.xml".
#pragma once

#include <string>
#include <vector>

namespace artgen::data {

constexpr int kBookLines = 7;
constexpr int kBookPositions = 5;

enum class RewardType { Gold = 1, Tickets = 2, Gloves = 3 };

struct BookLine {
    int line;                   // 0 .. 6
    int tags[kBookPositions];   // the collection tags (loach picture numbers) of its positions
    RewardType type;
    int number;
    std::string buttonNormal;   // claim button
    std::string buttonPressed;
    std::string buttonLocked;   // shown while the line is incomplete
    std::string buttonClaimed;  // shown once the reward has been taken
};

// Seven lines of five; every tag 1..35 appears exactly once, the rare 31..35 on the last line.
const std::vector<BookLine>& bookLines();

// The picture a filled position shows: the tag's collection card.
std::string cardFrame(int tag);

}  // namespace artgen::data
