// Accelerometer sample dispatch.
#include "engine/input/Accelerometer.h"

#include <algorithm>

namespace eng {

void Accelerometer::addDelegate(AccelerometerDelegate* delegate) {
    if (delegate && !isRegistered(delegate)) m_delegates.push_back({delegate, ++m_uNextSerial});
}

void Accelerometer::removeDelegate(AccelerometerDelegate* delegate) {
    m_delegates.erase(std::remove_if(m_delegates.begin(), m_delegates.end(),
                                     [delegate](const Entry& e) { return e.delegate == delegate; }),
                      m_delegates.end());
}

const Accelerometer::Entry* Accelerometer::find(const AccelerometerDelegate* delegate) const {
    for (const Entry& e : m_delegates)
        if (e.delegate == delegate) return &e;
    return nullptr;
}

bool Accelerometer::isRegistered(const AccelerometerDelegate* delegate) const { return find(delegate) != nullptr; }

void Accelerometer::dispatch(const Acceleration& acceleration) {
    // By serial, not by address: a delegate removed and one registered meanwhile (perhaps at
    // the same address) are both left out.
    const std::vector<Entry> snapshot = m_delegates;
    for (const Entry& entry : snapshot) {
        const Entry* now = find(entry.delegate);
        if (now && now->serial == entry.serial) entry.delegate->didAccelerate(acceleration);
    }
}

}  // namespace eng
