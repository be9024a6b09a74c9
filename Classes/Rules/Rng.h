// The game's random source: uniform 32-bit draws, repeatable from a seed, or scripted by a test.
#pragma once

#include <cstdint>
#include <functional>

#include "Rules/Mt19937.h"

namespace rules {

class Rng {
public:
    explicit Rng(uint32_t seed = Mt19937::kDefaultSeed) : m_gen(seed) {}

    // Restarts the generator's sequence from the seed.
    void seed(uint32_t seed) { m_gen.seed(seed); }
    // Draws come from the function instead of the generator; an empty one restores the generator.
    void setSource(std::function<uint32_t()> source) { m_source = std::move(source); }

    uint32_t next() {
        if (m_source) [[unlikely]]
            return scripted();
        return m_gen();
    }
    // Uniform 0 to n - 1 as the remainder of one draw; 0, without a draw, for n <= 0.
    int uniform(int n) {
        if (n <= 0) return 0;
        return static_cast<int>(next() % static_cast<uint32_t>(n));
    }

private:
    // Out of line, so that the generator's path stays small enough to inline into every draw.
    [[gnu::noinline]] uint32_t scripted() { return m_source(); }

    Mt19937 m_gen;  // the sequence of std::mt19937
    std::function<uint32_t()> m_source;
};

}  // namespace rules
