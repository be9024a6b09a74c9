// The binary layout of the local odds file "GLData.data" (little-endian, no header).
#include "tools/artgen/data/GlData.h"

#include <cstring>

namespace artgen::data {
namespace {

class Writer {
public:
    void i32(int32_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        for (int s = 0; s < 32; s += 8) out.push_back(static_cast<uint8_t>((u >> s) & 0xff));
    }
    void f32(float v) {
        static_assert(sizeof(float) == 4);
        int32_t bits;
        std::memcpy(&bits, &v, 4);
        i32(bits);
    }
    template <size_t N>
    void ints(const std::array<int32_t, N>& a) {
        for (int32_t v : a) i32(v);
    }
    template <size_t N, size_t M>
    void ints(const std::array<std::array<int32_t, M>, N>& a) {
        for (const auto& row : a) ints(row);
    }
    std::vector<uint8_t> out;
};

}  // namespace

std::vector<uint8_t> encodeGlData(const GlTables& t) {
    Writer w;
    w.ints(t.gailvTable);
    w.ints(t.putongRange);
    w.ints(t.teshuRange);
    for (const auto& table : t.betData)
        for (const GlBet& b : table) {
            w.f32(b.beilv);
            w.i32(b.minMoney);
            w.i32(b.maxMoney);
        }
    w.ints(t.shoutaoGailv);
    w.ints(t.paidaGailv);
    w.ints(t.coinBase);
    for (float f : t.coinJiaCheng) w.f32(f);
    for (const auto& zone : t.niqiuTable) w.ints(zone);
    w.ints(t.niqiuGold);
    w.ints(t.niqiuGoldGailv);
    w.ints(t.beiquData);
    w.ints(t.beiquMoney);
    w.ints(t.spareTable);
    w.i32(t.nvrenBoxBonus);
    if (w.out.size() != kGlFixedBytes) return {};  // the layout above drifted from the reader's
    for (const auto& zone : t.boxGailv) {
        w.i32(static_cast<int32_t>(zone.size()));
        for (auto [tag, odds] : zone) {
            w.i32(tag);
            w.i32(odds);
        }
    }
    w.ints(t.niqiuCD);
    w.ints(t.newPlayerConfig);
    return std::move(w.out);
}

}  // namespace artgen::data
