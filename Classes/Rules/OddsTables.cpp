// The built-in tables, copied from the defaults the art tool also writes the packaged odds file from.
#include "Rules/OddsTables.h"

#include <cstring>

#include "Rules/GailvDefaults.h"

namespace rules {

// Builds a complete set of tables by value from the constants in gailv: layout checks at compile
// time, then a raw copy for most tables and a loop for the appearance table. Nothing here fills
// boxGailv or newPlayerConfig, so they come back as their initialisers leave them, empty and all
// zero.
OddsTables OddsTables::BuiltIn() {
    OddsTables t;
    // memcpy compares nothing, so a size that differs has to stop the build here, before a copy
    // could read past a default. Equal sizes do not prove equal field order: two int32 fields
    // swapped within a record would still pass and exchange their values.
    static_assert(sizeof t.gailvTable == sizeof gailv::kGailvTable && sizeof t.putongRange == sizeof gailv::kPutongRange &&
                      sizeof t.teshuRange == sizeof gailv::kTeshuRange && sizeof t.betData == sizeof gailv::kBetData &&
                      sizeof t.beiquData == sizeof gailv::kBeiquData && sizeof t.beiquMoney == sizeof gailv::kBeiquMoney &&
                      sizeof t.shoutaoGailv == sizeof gailv::kShoutaoGailv &&
                      sizeof t.spareTable == sizeof gailv::kSpareTable && sizeof t.paidaGailv == sizeof gailv::kPaidaGailv &&
                      sizeof t.coinBase == sizeof gailv::kCoinBase && sizeof t.coinJiaCheng == sizeof gailv::kCoinJiaCheng &&
                      sizeof t.niqiuGold == sizeof gailv::kNiqiuGold &&
                      sizeof t.niqiuGoldGailv == sizeof gailv::kNiqiuGoldGailv && sizeof t.niqiuCD == sizeof gailv::kNiqiuCD,
                  "the tables have the layout of the defaults");
    static_assert(gailv::kZoneCount == kZoneCount && gailv::kNiqiuTableSize == kNiqiuTableSize &&
                  gailv::kNewPlayerConfigCount == kNewPlayerConfigCount);
    std::memcpy(t.gailvTable, gailv::kGailvTable, sizeof t.gailvTable);
    std::memcpy(t.putongRange, gailv::kPutongRange, sizeof t.putongRange);
    std::memcpy(t.teshuRange, gailv::kTeshuRange, sizeof t.teshuRange);
    std::memcpy(t.betData, gailv::kBetData, sizeof t.betData);
    std::memcpy(t.beiquData, gailv::kBeiquData, sizeof t.beiquData);
    std::memcpy(t.beiquMoney, gailv::kBeiquMoney, sizeof t.beiquMoney);
    std::memcpy(t.shoutaoGailv, gailv::kShoutaoGailv, sizeof t.shoutaoGailv);
    std::memcpy(t.spareTable, gailv::kSpareTable, sizeof t.spareTable);
    std::memcpy(t.paidaGailv, gailv::kPaidaGailv, sizeof t.paidaGailv);
    std::memcpy(t.coinBase, gailv::kCoinBase, sizeof t.coinBase);
    std::memcpy(t.coinJiaCheng, gailv::kCoinJiaCheng, sizeof t.coinJiaCheng);
    // Each zone gets the same entries, all with one threshold. The rise from entry 29 to entry 34
    // is therefore 0, and GetNiqiuXiyouGailv answers 0 for every zone of these tables.
    for (auto& zone : t.niqiuTable)
        for (int i = 0; i < kNiqiuTableSize; ++i) zone[i] = NIQIU_DATA{gailv::defaultNiqiuPicture(i), gailv::kDefaultNiqiuThreshold};
    std::memcpy(t.niqiuGold, gailv::kNiqiuGold, sizeof t.niqiuGold);
    std::memcpy(t.niqiuGoldGailv, gailv::kNiqiuGoldGailv, sizeof t.niqiuGoldGailv);
    std::memcpy(t.niqiuCD, gailv::kNiqiuCD, sizeof t.niqiuCD);
    t.nvrenBoxBonus = gailv::kNvrenBoxBonus;
    return t;
}

}  // namespace rules
