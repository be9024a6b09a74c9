// A million whole plays per zone from a fixed seed: the hash of their outcomes pins every rule of a
// play at once (layout, kinds, plans, coins, rescue, judgment, pay), so any change of one shows here.
#include <gtest/gtest.h>

#include <cstdint>

#include "Rules/Machine.h"
#include "Rules/OddsModel.h"
#include "Rules/OddsTables.h"
#include "Rules/PreparedOdds.h"

namespace {

constexpr int kPlays = 1000000;

class Fnv1a {
public:
    template <typename T>
    void add(T value) {
        for (size_t i = 0; i < sizeof(T); ++i) {
            m_hash ^= static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
            m_hash *= 0x100000001b3ull;
        }
    }
    uint64_t value() const { return m_hash; }

private:
    uint64_t m_hash = 0xcbf29ce484222325ull;
};

// A beginner plan for the loaches of the first plays: kind 2, caught every other time.
struct Plans {
    int play = 0;
    int asked = 0;
};
NEWPLAYER_PICK PlanOf(void* context) {
    Plans& plans = *static_cast<Plans*>(context);
    if (plans.play >= 40) return {-1, false};
    return {2, (plans.asked++ % 2) == 0};
}

uint64_t Simulate(int zone) {
    rules::OddsTables tables = rules::OddsTables::BuiltIn();
    // Rising thresholds, so that the picture draws and the rare rule matter (the built-in ones are 0).
    for (auto& table : tables.niqiuTable)
        for (int i = 0; i < rules::kNiqiuTableSize; ++i) table[i] = {i + 1, i < 30 ? (i + 1) * 300 : 9000 + (i - 29) * 200};
    const rules::PreparedOdds prepared(tables);
    const int coinValue = rules::GetBeiquData(tables, zone, 2);
    rules::Rng rng(20240611u + static_cast<uint32_t>(zone));
    rules::MachineState m;
    rules::PlayerState p;
    p.gold = 30 * coinValue;
    Plans plans;
    uint64_t choices = 1;
    Fnv1a hash;
    for (int i = 0; i < kPlays; ++i) {
        // The free gold of a poor player, a glove now and then, the beginner stages early on.
        if (p.gold < rules::CoinPrice(coinValue, true)) p.gold += 40 * coinValue;
        if (i % 50 == 0) ++p.gloves;
        p.newPlayerStage = i < 200 ? 1 : (i < 400 ? 3 : 4);
        plans.play = i;
        // The player's choices from a generator of their own, apart from the game's draws.
        choices = choices * 6364136223846793005ull + 1442695040888963407ull;
        const rules::PlayChoice choice{1 + static_cast<int>((choices >> 33) % 5), static_cast<int>((choices >> 40) % 31),
                                       (choices >> 50) % 7 == 0, static_cast<int>((choices >> 55) % 3)};
        const rules::PlayResult r = rules::PlayOnce(prepared, zone, m, p, choice, rng, PlanOf, &plans);
        hash.add(static_cast<uint8_t>(r.caughtMask));
        hash.add(r.pay.gold);
        hash.add(p.missedCount);
    }
    return hash.value();
}

TEST(PlaySimulation, AMillionPlaysPerZoneGiveThePinnedOutcomes) {
    const uint64_t pinned[rules::kZoneCount] = {0x94abf401d64bfd17ull, 0xc9fc59169dc66ef4ull, 0x3f768326c8012785ull,
                                               0xdc846823fc2dc6e5ull};
    for (int zone = 0; zone < rules::kZoneCount; ++zone) {
        const uint64_t outcome = Simulate(zone);
        EXPECT_EQ(outcome, pinned[zone]) << "zone " << zone << ": 0x" << std::hex << outcome;
    }
}

}  // namespace
