// The system log: one line per call to syslog and (unless turned off) stderr; LogCapture records lines for tests.
#pragma once
#include <string>
#include <vector>

namespace eng {

// printf-style; a trailing newline is added (and a given one is not doubled).
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Same, marked as an error ("error: " on stderr, LOG_ERR in syslog).
void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Whether plain lines also go to stderr (the default, which headless runs and tests keep). A
// window run turns it off unless asked to be verbose, so the terminal stays quiet; errors
// always go to stderr as well.
void setLogToTerminal(bool on);
bool logsToTerminal();
// Names the program's lines in the system log (syslog's ident, with the process id).
void setLogIdentity(const std::string& name);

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
