// The system log and its capture for tests.
#include "engine/base/Log.h"

#include <syslog.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace eng {
namespace {

// Turns each message into one line and hands it to stderr, syslog and every live LogCapture. log
// and logError only unpack their arguments; emit does the work for both. One mutex guards the
// terminal flag, the capture list, the syslog identity and the entries inside the captures; emit
// formats before taking it and holds it over the outputs. The mutex and the list are allocated
// once and not freed, so logging still works during static destruction.
std::mutex& logMutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}

bool s_toTerminal = true;  // guarded by logMutex()

// Bare pointers, to be used with logMutex() held; a capture takes itself out when it is destroyed.
std::vector<LogCapture*>& captures() {
    static std::vector<LogCapture*>* list = new std::vector<LogCapture*>;
    return *list;
}

void emit(bool isError, const char* fmt, va_list args) {
    char stackBuf[1024];
    va_list copy;
    // vsnprintf uses up the list it is given, and a long line needs args again for a second pass.
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuf, sizeof stackBuf, fmt, copy);
    va_end(copy);
    std::string line;
    if (n < 0) {
        line = fmt;
    } else if (static_cast<size_t>(n) < sizeof stackBuf) {
        // The terminator needs a byte too: 1023 characters fit, while 1024 take the other branch.
        line.assign(stackBuf, static_cast<size_t>(n));
    } else {
        // One byte more for the terminator, cut off again after printing.
        line.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(line.data(), line.size(), fmt, args);
        line.resize(static_cast<size_t>(n));
    }
    while (!line.empty() && line.back() == '\n') line.pop_back();

    std::lock_guard<std::mutex> lock(logMutex());
    if (isError || s_toTerminal) std::fprintf(stderr, "%s%s\n", isError ? "error: " : "", line.c_str());
    // Passed as an argument, so a percent sign in the line is not read as a format.
    syslog(isError ? LOG_ERR : LOG_INFO, "%s", line.c_str());
    // Runs under the lock, so record must neither lock nor log: the mutex is not recursive and
    // would deadlock.
    for (LogCapture* c : captures()) c->record(line, isError);
}

}  // namespace

void setLogToTerminal(bool on) {
    std::lock_guard<std::mutex> lock(logMutex());
    s_toTerminal = on;
}

bool logsToTerminal() {
    std::lock_guard<std::mutex> lock(logMutex());
    return s_toTerminal;
}

void setLogIdentity(const std::string& name) {
    std::lock_guard<std::mutex> lock(logMutex());
    // openlog keeps the pointer: the text lives as long as the process.
    static std::string* ident = new std::string;
    // Closed before the string changes, since the assignment may free the text that syslog still
    // points to.
    closelog();
    *ident = name;
    openlog(ident->c_str(), LOG_PID, LOG_USER);
}

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(false, fmt, args);
    va_end(args);
}

void logError(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(true, fmt, args);
    va_end(args);
}

LogCapture::LogCapture() {
    std::lock_guard<std::mutex> lock(logMutex());
    captures().push_back(this);
}

LogCapture::~LogCapture() {
    // Waits for an emit in progress, which could otherwise record into a destroyed capture.
    std::lock_guard<std::mutex> lock(logMutex());
    auto& list = captures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void LogCapture::record(const std::string& line, bool isError) { m_entries.push_back({line, isError}); }

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(logMutex());
    std::vector<std::string> out;
    for (const Entry& e : m_entries) out.push_back(e.text);
    return out;
}

std::vector<std::string> LogCapture::errors() const {
    std::lock_guard<std::mutex> lock(logMutex());
    std::vector<std::string> out;
    for (const Entry& e : m_entries)
        if (e.isError) out.push_back(e.text);
    return out;
}

bool LogCapture::contains(const std::string& text) const {
    std::lock_guard<std::mutex> lock(logMutex());
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return e.text.find(text) != std::string::npos; });
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(logMutex());
    m_entries.clear();
}

}  // namespace eng
