// The binary layout of the local odds file "GLData.data" (little-endian, no header).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace artgen::data {

struct GlBet {
    float beilv;
    int32_t minMoney;
    int32_t maxMoney;
};

// Every table the file carries, in the game's own shapes.
struct GlTables {
    std::array<std::array<int32_t, 6>, 6> gailvTable{};
    std::array<std::array<int32_t, 2>, 6> putongRange{};
    std::array<std::array<int32_t, 3>, 22> teshuRange{};
    std::array<std::array<GlBet, 5>, 3> betData{};
    std::array<int32_t, 6> shoutaoGailv{};
    std::array<int32_t, 3> paidaGailv{};
    std::array<int32_t, 5> coinBase{};
    std::array<float, 5> coinJiaCheng{};
    std::array<std::array<std::array<int32_t, 2>, 35>, 4> niqiuTable{};  // (picture, threshold)
    std::array<int32_t, 6> niqiuGold{};
    std::array<int32_t, 6> niqiuGoldGailv{};
    std::array<std::array<int32_t, 3>, 4> beiquData{};
    std::array<std::array<int32_t, 4>, 4> beiquMoney{};
    std::array<int32_t, 6> spareTable{};
    int32_t nvrenBoxBonus = 0;
    std::array<std::vector<std::pair<int32_t, int32_t>>, 4> boxGailv{};  // per zone: (tag, odds)
    std::array<int32_t, 3> niqiuCD{};
    std::array<std::array<int32_t, 3>, 6> newPlayerConfig{};             // (kind, showMax, catchMax)
};

// Size of the part before the treasure-box odds.
constexpr size_t kGlFixedBytes = 2020;

std::vector<uint8_t> encodeGlData(const GlTables& t);

}  // namespace artgen::data
