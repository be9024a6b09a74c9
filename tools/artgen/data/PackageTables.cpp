// The package's tuning the game has no built-in value for: appearance tables, chest items and odds, new-player script.
#include "tools/artgen/data/PackageTables.h"

#include <cstdio>

#include "tools/artgen/data/CollectionBook.h"

namespace artgen::data {
namespace {

// Weights per zone for each of the pictures 1-15, 16-30 and 31-35 (rare); each row adds up to
// 10000. A player's first ten plays draw from the first 15 entries only, and a draw beyond them
// falls on picture 15, so the novice zone keeps nearly all its weight there.
struct Weights {
    int first, second, rare;
};
constexpr Weights kWeights[kZones] = {
    {600, 63, 11},   // novice: rare share 0.55 %
    {420, 236, 32},  // intermediate: 1.6 %
    {340, 300, 80},  // advanced: 4 %
    {300, 300, 200}, // expert: 10 %
};

std::string frameName(const char* fmt, int v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

}  // namespace

const std::array<AppearanceTable, kZones>& appearanceTables() {
    static const std::array<AppearanceTable, kZones> tables = [] {
        std::array<AppearanceTable, kZones> out{};
        for (int z = 0; z < kZones; ++z) {
            int sum = 0;
            for (int i = 0; i < kPictures; ++i) {
                const int picture = i + 1;
                const Weights& w = kWeights[z];
                sum += picture >= kFirstRare ? w.rare : picture > 15 ? w.second : w.first;
                out[static_cast<size_t>(z)][static_cast<size_t>(i)] = {picture, sum};
            }
        }
        return out;
    }();
    return tables;
}

const std::vector<BoxItem>& boxItems() {
    static const std::vector<BoxItem> items = [] {
        std::vector<BoxItem> out;
        int tag = 1;
        for (int gold : {10, 30, 50, 100, 200, 500, 1000, 2000, 5000})
            out.push_back({tag++, 0, BoxItemType::Gold, gold, frameName("baoxiang_jinbi_%d.png", gold)});
        for (int tickets : {1, 3, 5, 10})
            out.push_back({tag++, 0, BoxItemType::Tickets, tickets, frameName("baoxiang_jiangjuan_%d.png", tickets)});
        for (int gloves : {1, 2, 3})
            out.push_back({tag++, 0, BoxItemType::Gloves, gloves, frameName("baoxiang_shoutao_%d.png", gloves)});
        // Loaches for the book: the last common ones and every rare one, shown as their card.
        for (int picture = 26; picture <= kPictures; ++picture)
            out.push_back({tag++, picture, BoxItemType::Loach, 1, cardFrame(picture)});
        return out;
    }();
    return items;
}

const std::array<std::vector<BoxOdds>, kZones>& boxOdds() {
    // Item tags, from boxItems(): gold 1-9 (10 .. 5000), tickets 10-13 (1, 3, 5, 10),
    // gloves 14-16 (1, 2, 3), loaches 17-21 (pictures 26-30) and 22-26 (rare 31-35).
    static const std::array<std::vector<BoxOdds>, kZones> odds = {{
        {{1, 30000}, {2, 20000}, {14, 10000}, {10, 18000}, {11, 8000}, {3, 7000}, {4, 3000}, {15, 1500},
         {17, 500}, {18, 500}, {19, 400}, {20, 300}, {21, 300}, {22, 100}, {23, 100}, {24, 100}, {25, 100}, {26, 100}},
        {{4, 28000}, {5, 18000}, {14, 11000}, {11, 16000}, {12, 9000}, {6, 8000}, {15, 4000}, {16, 1500},
         {17, 700}, {18, 700}, {19, 600}, {20, 500}, {21, 500}, {22, 300}, {23, 300}, {24, 300}, {25, 300}, {26, 300}},
        {{5, 27000}, {6, 17000}, {14, 12000}, {11, 14000}, {12, 10000}, {7, 7000}, {15, 5000}, {16, 2000},
         {17, 800}, {18, 800}, {19, 700}, {20, 700}, {21, 500}, {22, 500}, {23, 500}, {24, 500}, {25, 500}, {26, 500}},
        {{6, 25000}, {7, 16000}, {14, 12000}, {12, 14000}, {13, 9000}, {8, 8000}, {15, 5000}, {16, 3000},
         {9, 1000}, {17, 700}, {18, 700}, {19, 600}, {20, 500}, {21, 500}, {22, 800}, {23, 800}, {24, 800}, {25, 800}, {26, 800}},
    }};
    return odds;
}

const std::array<NewPlayerStep, 6>& newPlayerScript() {
    // A beginner sees small loaches caught first, one of each big kind that gets away.
    static const std::array<NewPlayerStep, 6> script = {{
        {1, 4, 3}, {2, 3, 2}, {3, 2, 1}, {4, 1, 1}, {5, 1, 0}, {6, 1, 0},
    }};
    return script;
}

}  // namespace artgen::data
