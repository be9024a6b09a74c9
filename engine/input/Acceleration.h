// An accelerometer sample in g, and the interface of whoever wants samples.
#pragma once

namespace eng {

struct Acceleration {
    double x = 0, y = 0, z = 0;
    double timestamp = 0;  // seconds
};

class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate() = default;
    virtual void didAccelerate(const Acceleration& acceleration) = 0;
};

}  // namespace eng
