// The 32-bit Mersenne Twister with 32-bit words: the draws of std::mt19937 for the same seed, from a
// state of 32-bit words whose block refill, tempering included, the compiler can vectorise.
#pragma once

#include <cstdint>

namespace rules {

class Mt19937 {
public:
    static constexpr uint32_t kDefaultSeed = 5489u;

    explicit Mt19937(uint32_t seed = kDefaultSeed) { this->seed(seed); }

    void seed(uint32_t seed) {
        m_state[0] = seed;
        for (uint32_t i = 1; i < kSize; ++i) m_state[i] = 1812433253u * (m_state[i - 1] ^ (m_state[i - 1] >> 30)) + i;
        m_index = kSize;
    }

    uint32_t operator()() {
        if (m_index >= kSize) [[unlikely]]
            refill();
        return m_out[m_index++];
    }

private:
    static constexpr uint32_t kSize = 624;
    static constexpr uint32_t kShift = 397;

    static uint32_t twist(uint32_t upper, uint32_t lower, uint32_t far) {
        const uint32_t y = (upper & 0x80000000u) | (lower & 0x7fffffffu);
        return far ^ (y >> 1) ^ ((0u - (y & 1u)) & 0x9908b0dfu);
    }

    void refill() {
        uint32_t i = 0;
        for (; i < kSize - kShift; ++i) m_state[i] = twist(m_state[i], m_state[i + 1], m_state[i + kShift]);
        for (; i < kSize - 1; ++i) m_state[i] = twist(m_state[i], m_state[i + 1], m_state[i + kShift - kSize]);
        m_state[kSize - 1] = twist(m_state[kSize - 1], m_state[0], m_state[kShift - 1]);
        // The whole block tempered at once, in vector steps, so that a draw is a single load.
        for (i = 0; i < kSize; ++i) {
            uint32_t y = m_state[i];
            y ^= y >> 11;
            y ^= (y << 7) & 0x9d2c5680u;
            y ^= (y << 15) & 0xefc60000u;
            y ^= y >> 18;
            m_out[i] = y;
        }
        m_index = 0;
    }

    uint32_t m_state[kSize];
    uint32_t m_out[kSize];  // the block's draws
    uint32_t m_index = kSize;
};

}  // namespace rules
