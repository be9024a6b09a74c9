// What the machine reads from the application layer above it.
#include "Scene/MachineLinks.h"

#include <utility>

namespace MachineLinks {
namespace {
std::function<int()> s_countdown;
}  // namespace

void SetCountdown(std::function<int()> countdown) { s_countdown = std::move(countdown); }
int Countdown() { return s_countdown ? s_countdown() : 59; }

}  // namespace MachineLinks
