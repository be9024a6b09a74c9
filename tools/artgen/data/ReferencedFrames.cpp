// The pictures that the package's data files name, with the sheet and size the generator draws them at.
#include "tools/artgen/data/ReferencedFrames.h"

#include <set>

#include "tools/artgen/data/CollectionBook.h"
#include "tools/artgen/data/LevelTitles.h"
#include "tools/artgen/data/PackageTables.h"

namespace artgen {
namespace {

// Gathers the pictures named by the titles, the collection book and the chest items into one list,
// each with its sheet, size, drawing style and caption. The tables are walked in that order and
// add() keeps the first frame of each name, so a picture shared by several entries is listed once.
// The caption helpers turn a reward or an item into the short text that goes with its frame.
std::string rewardCaption(data::RewardType type, int number) {
    const char* what = type == data::RewardType::Gold ? "gold" : type == data::RewardType::Tickets ? "tickets" : "gloves";
    return std::string(what) + " " + std::to_string(number);
}

std::string itemCaption(const data::BoxItem& item) {
    switch (item.type) {
        case data::BoxItemType::Gold: return "gold " + std::to_string(item.number);
        case data::BoxItemType::Tickets: return "tickets " + std::to_string(item.number);
        case data::BoxItemType::Gloves: return "gloves " + std::to_string(item.number);
        case data::BoxItemType::Loach: return "loach " + std::to_string(item.index);
    }
    // Reached only by a value outside the four item types, which then gets an empty caption.
    return {};
}

}  // namespace

std::vector<ReferencedFrame> referencedFrames() {
    using namespace data;
    std::vector<ReferencedFrame> out;
    std::set<std::string> seen;
    auto add = [&](ReferencedFrame f) {
        // The name is copied into the set before the frame is moved into the list. Chest loaches
        // 26..35 use the same cards as the book, with equal sheet, size and caption, so dropping
        // the second one loses nothing.
        if (seen.insert(f.name).second) out.push_back(std::move(f));
    };

    // This goes over the ranks rather than the levels, so picture 0, which no level entry names,
    // is listed too.
    for (const TitleRank& r : titleRanks())
        add({"ui_chenghao_L" + std::to_string(r.picture) + ".png", kTitleSheet, kTitleWidth, kTitleHeight, "title", r.name});

    for (const BookLine& line : bookLines()) {
        for (int tag : line.tags) add({cardFrame(tag), kRewardSheet, kCardWidth, kCardHeight, "card", std::to_string(tag)});
        const std::string reward = rewardCaption(line.type, line.number);
        add({line.buttonNormal, kRewardSheet, kButtonWidth, kButtonHeight, "button", reward});
        add({line.buttonPressed, kRewardSheet, kButtonWidth, kButtonHeight, "button_down", reward});
        add({line.buttonLocked, kRewardSheet, kButtonWidth, kButtonHeight, "button_off", reward});
        // All seven lines share one claimed picture, so it carries no reward text and is added
        // only once.
        add({line.buttonClaimed, kRewardSheet, kButtonWidth, kButtonHeight, "claimed", ""});
    }

    for (const BoxItem& item : boxItems()) {
        if (item.type == BoxItemType::Loach)
            add({item.frame, kRewardSheet, kCardWidth, kCardHeight, "card", std::to_string(item.index)});
        else
            add({item.frame, kRewardSheet, kItemSize, kItemSize, "item", itemCaption(item)});
    }
    return out;
}

}  // namespace artgen
