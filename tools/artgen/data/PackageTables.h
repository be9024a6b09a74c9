// The package's tuning the game has no built-in value for: appearance tables, chest items and odds, new-player script.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace artgen::data {

constexpr int kZones = 4;
constexpr int kPictures = 35;        // loach pictures 1..35, the last five rare
constexpr int kFirstRare = 31;
constexpr int kThresholdTotal = 10000;
constexpr int kBoxOddsTotal = 100000;

// One entry of a zone's appearance table: a picture and the cumulative threshold out of 10000
// below which a draw picks it.
struct Appearance {
    int picture;
    int threshold;
};
using AppearanceTable = std::array<Appearance, kPictures>;

// Entry i holds picture i + 1; the thresholds rise to 10000, and the rare share shrinks from the
// expert zone (3) down to the novice zone (0).
const std::array<AppearanceTable, kZones>& appearanceTables();

enum class BoxItemType { Gold = 1, Tickets = 2, Gloves = 3, Loach = 4 };

struct BoxItem {
    int tag;
    int index;          // collection tag for a loach item, else 0
    BoxItemType type;
    int number;         // gold, tickets or gloves; 1 for a loach
    std::string frame;  // picture shown when the chest gives it
};

const std::vector<BoxItem>& boxItems();

struct BoxOdds {
    int tag;
    int odds;           // out of 100000 of the chest's draw
};

// Per zone, in draw order; each zone's odds add up to 100000 and its third entry is a glove
// (the new player's first chest gives it, which leads into the glove guide).
const std::array<std::vector<BoxOdds>, kZones>& boxOdds();

struct NewPlayerStep {
    int kind;           // loach kind 1..6
    int showMax;
    int catchMax;
};

// The first showings and catches scripted for a new player, by kind.
const std::array<NewPlayerStep, 6>& newPlayerScript();

}  // namespace artgen::data
