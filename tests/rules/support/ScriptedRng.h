// An Rng whose draws are given in advance; past the script it draws 0.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>

#include "Rules/Rng.h"

namespace test {

inline rules::Rng scriptedRng(std::initializer_list<uint32_t> values, std::shared_ptr<int> drawn = nullptr) {
    rules::Rng rng;
    auto draws = std::make_shared<std::deque<uint32_t>>(values);
    rng.setSource([draws, drawn] {
        if (drawn) ++*drawn;
        if (draws->empty()) return uint32_t{0};
        uint32_t v = draws->front();
        draws->pop_front();
        return v;
    });
    return rng;
}

}  // namespace test
