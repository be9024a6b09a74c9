// What the machine reaches outside its layer.
#include "Scene/MachineLinks.h"

#include <utility>

namespace MachineLinks {
namespace {
SceneMaker s_zoneSelection;
std::function<int()> s_countdown;
}  // namespace

void SetZoneSelection(SceneMaker maker) { s_zoneSelection = std::move(maker); }
eng::Scene* ZoneSelection() { return s_zoneSelection ? s_zoneSelection() : nullptr; }
void SetCountdown(std::function<int()> countdown) { s_countdown = std::move(countdown); }
int Countdown() { return s_countdown ? s_countdown() : 59; }

}  // namespace MachineLinks
