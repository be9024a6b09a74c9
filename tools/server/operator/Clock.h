// The time the operator page reads: seconds since 1970, passed in so tests can script it.
#pragma once

#include <cstdint>

namespace oper {

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t Now() const = 0;
};

// The system's clock.
class SystemClock : public Clock {
public:
    int64_t Now() const override;
};

}  // namespace oper
