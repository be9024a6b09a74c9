// The pond behind the secondary screens (book, settings, sharing, credits, the bonus games): four
// strips from the bottom up, each overlapping the one below by its own amount and drawn behind it.
// The machine stacks its sceneries with one overlap of its own (MachineLayout.h).
#pragma once

#include <array>

namespace Layout::Pond {

struct Strip {
    const char* picture;
    double overlap;  // with the strip below
    int z;
};
inline constexpr std::array<Strip, 4> kStrips = {{{"background_chitang04.png", 0, 0},
                                                  {"background_chitang03.png", 16, -2},
                                                  {"background_chitang02.png", 17, -4},
                                                  {"background_chitang01.png", 16, -6}}};

// The height the strips lose to their overlaps, and the largest single overlap.
constexpr double totalOverlap() {
    double sum = 0;
    for (const Strip& s : kStrips) sum += s.overlap;
    return sum;
}
constexpr double largestOverlap() {
    double most = 0;
    for (const Strip& s : kStrips) most = s.overlap > most ? s.overlap : most;
    return most;
}

}  // namespace Layout::Pond
