// What the machine reaches outside its layer: the screen it leaves to and the free-gold countdown.
// The application installs them at launch; until a screen exists its maker yields nothing.
#pragma once

#include <functional>

namespace eng {
class Scene;
}

namespace MachineLinks {

using SceneMaker = std::function<eng::Scene*()>;

// The zone selection, which the back button replaces the machine with.
void SetZoneSelection(SceneMaker maker);
eng::Scene* ZoneSelection();
// Seconds until the free-gold timer's next gold.
void SetCountdown(std::function<int()> countdown);
int Countdown();

}  // namespace MachineLinks
