// Accelerometer sample dispatch.
#include "engine/input/Accelerometer.h"

#include <algorithm>

namespace eng {

void Accelerometer::addDelegate(AccelerometerDelegate* delegate) {
    if (delegate && !isRegistered(delegate)) m_delegates.push_back(delegate);
}

void Accelerometer::removeDelegate(AccelerometerDelegate* delegate) {
    m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), delegate), m_delegates.end());
}

bool Accelerometer::isRegistered(const AccelerometerDelegate* delegate) const {
    return std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end();
}

void Accelerometer::dispatch(const Acceleration& acceleration) {
    const std::vector<AccelerometerDelegate*> snapshot = m_delegates;
    for (AccelerometerDelegate* d : snapshot)
        if (isRegistered(d)) d->didAccelerate(acceleration);
}

}  // namespace eng
