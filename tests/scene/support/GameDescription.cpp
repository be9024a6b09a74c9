// These tests run the game's code in-process: they use the game's names, as its binary does, so
// what they store (settings, data folder) is what the game reads.
#include "Common/GameDescription.h"

namespace {

[[maybe_unused]] const bool kInstalled = [] {
    eng::AppDescription::install(GameDescription());
    return true;
}();

}  // namespace
