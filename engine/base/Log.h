// The system log: one line per call to stderr and to syslog; LogCapture records lines for tests.
#pragma once
#include <string>
#include <vector>

namespace eng {

// printf-style; a trailing newline is added (and a given one is not doubled).
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Same, marked as an error ("error: " on stderr, LOG_ERR in syslog).
void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// While alive, records every line logged from any thread (nesting allowed: each capture
// sees the lines logged during its own lifetime).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every line (errors included), without the error mark.
    std::vector<std::string> lines() const;
    // The error lines only.
    std::vector<std::string> errors() const;
    // True when some line contains the text.
    bool contains(const std::string& text) const;
    void clear();

    // Called by the log.
    void record(const std::string& line, bool isError);

private:
    struct Entry {
        std::string text;
        bool isError;
    };
    std::vector<Entry> m_entries;
};

}  // namespace eng
