// What the machine reads from the application layer above it: the free-gold countdown, which the
// launch installs.
#pragma once

#include <functional>

namespace MachineLinks {

// Seconds until the free-gold timer's next gold.
void SetCountdown(std::function<int()> countdown);
int Countdown();

}  // namespace MachineLinks
