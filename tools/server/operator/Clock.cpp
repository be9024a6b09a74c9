/*
 * Gives the system's wall clock as whole seconds, dropping any fraction.
 */
#include "operator/Clock.h"

#include <chrono>

namespace oper {

int64_t SystemClock::Now() const {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace oper
