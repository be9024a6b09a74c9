// The player's levels: the experience each level's rise asks for, and the one-level step a change of
// experience takes.
#pragma once

#include <cstdint>

namespace rules {

inline constexpr int kLevelCount = 99;

// The cumulative experience of entry index (0..98): 0, then steps of 60, 70, ... growing by 10 up to
// index 5, by 20 up to 10, by 50 up to 19, by 100 up to 79, by 300 up to 90 and by 1000 after; 0 outside.
int LevelExperience(int index);

// Whether a player of level (1..98) with this experience rises one level, the level's entry asking
// for threshold (entry level - 1; 0 for an entry the title table leaves out). Level 99 never rises.
inline bool LevelRises(int level, int64_t experience, int threshold) {
    return level >= 1 && level < kLevelCount && experience >= threshold;
}

}  // namespace rules
