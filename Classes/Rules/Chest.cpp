// The treasure chest's prize draw.
#include "Rules/Chest.h"

namespace rules {

const BoxTable& ZoneBoxTable(const OddsTables& t, int zone) {
    static const BoxTable kNone;
    auto it = t.boxGailv.find(zone);
    return it == t.boxGailv.end() ? kNone : it->second;
}

namespace {
int32_t Weight(const BoxTable& table, int key) {
    auto it = table.find(key);
    return it == table.end() ? 0 : it->second.gailv;
}
int32_t Tag(const BoxTable& table, int key) {
    auto it = table.find(key);
    return it == table.end() ? 0 : it->second.tag;
}
}  // namespace

int64_t BoxProbability(const BoxTable& table, int n) {
    int64_t sum = 0;  // weights are int32 each: their sum may not fit
    for (int i = 1; i <= n; ++i) sum += Weight(table, i);
    return sum;
}

ChestDraw DrawChestPrize(const BoxTable& table, int newPlayerStage, Rng& rng) {
    ChestDraw draw;
    draw.roll = rng.uniform(kBoxRollRange);  // drawn in both cases: the draws after it stay in step
    draw.newStage = newPlayerStage;
    if (newPlayerStage == kNewPlayerChestStage) {
        draw.roll = BoxProbability(table, kNewPlayerPrizeEntries);
        draw.newStage = kAfterNewPlayerChest;
    } else {
        draw.roll += 1;
    }
    const int count = static_cast<int>(table.size());
    int64_t sum = 0;
    for (int i = 1; i <= count; ++i) {
        sum += Weight(table, i);
        if (sum >= draw.roll) {
            draw.tag = Tag(table, i);
            break;
        }
    }
    return draw;
}

}  // namespace rules
