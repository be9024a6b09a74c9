// The server's log: one line for each thing an operator must hear of while it runs (a failure that starts or
// ends, a replay), never one for each request. Lines go whole, so threads never interleave them.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace server {

using Log = std::function<void(const std::string& line)>;

// "mirefin-server: LINE" on standard error, in one write.
Log StderrLog();

// A run of the same failure, so that its start and its end are logged and nothing between.
class Streak {
public:
    // Counts a failure; true when it starts the streak.
    bool Fail() {
        if (m_count++ == 0) m_since = std::chrono::steady_clock::now();
        return m_count == 1;
    }
    bool running() const { return m_count > 0; }
    uint64_t count() const { return m_count; }
    // The streak's length in milliseconds, and its end.
    int64_t End() {
        const auto length = std::chrono::steady_clock::now() - m_since;
        m_count = 0;
        return std::chrono::duration_cast<std::chrono::milliseconds>(length).count();
    }

private:
    uint64_t m_count = 0;
    std::chrono::steady_clock::time_point m_since;
};

}  // namespace server
