// Hands accelerometer samples to every registered delegate, in order of registration.
#pragma once
#include <vector>

#include "engine/input/Acceleration.h"

namespace eng {

class Accelerometer {
public:
    void addDelegate(AccelerometerDelegate* delegate);
    void removeDelegate(AccelerometerDelegate* delegate);
    bool isRegistered(const AccelerometerDelegate* delegate) const;
    // Seconds between samples the device is asked for (backends read it).
    void setAccelerometerInterval(double seconds) { m_dInterval = seconds; }
    double getAccelerometerInterval() const { return m_dInterval; }

    // Delegates removed during the dispatch are not called; ones added wait for the next.
    void dispatch(const Acceleration& acceleration);

private:
    struct Entry {
        AccelerometerDelegate* delegate;
        unsigned long serial;  // order of registration: a dispatch calls only the earlier ones
    };
    const Entry* find(const AccelerometerDelegate* delegate) const;

    std::vector<Entry> m_delegates;
    unsigned long m_uNextSerial = 0;
    double m_dInterval = 1.0 / 60;
};

}  // namespace eng
