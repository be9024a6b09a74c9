// The level thresholds.
#include "Rules/Levels.h"

namespace rules {

// Adds up the steps from index 1 on every call, raising the step before adding it, so index 1
// gives 60 and index 2 gives 130.
int LevelExperience(int index) {
    if (index <= 0 || index >= kLevelCount) return 0;
    int total = 0;
    int step = 50;
    for (int i = 1; i <= index; ++i) {
        if (i <= 5) step += 10;
        else if (i <= 10) step += 20;
        else if (i <= 19) step += 50;
        else if (i <= 79) step += 100;
        else if (i <= 90) step += 300;
        else step += 1000;
        total += step;
    }
    return total;
}

}  // namespace rules
