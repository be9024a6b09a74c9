// The settings store's file: a header line, then one escaped "key=value" line per setting.
#include "engine/platform/UserDefault.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/AppDescription.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {


// Keeps every setting as a string in a map and mirrors the whole map to one text file. Typed
// setters format their value and go through store, which updates the map and rewrites the file
// under mutex_; typed getters go through lookup and parse the copy it returns, falling back to the
// caller's default. encode and decode must stay exact inverses, because a text that decode refuses
// is moved aside as a whole and its settings are not loaded.
void escapeInto(std::string& out, const std::string& s, bool isKey) {
    for (char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '=':
                // Only a key needs its '=' escaped, because decode ends the key at the first bare
                // one. Key "a=b" with value "c=d" is written as a\=b=c=d.
                if (isKey) {
                    out += "\\=";
                    break;
                }
                [[fallthrough]];
            default: out += c;
        }
    }
}

// Decodes the escapes of s[begin, end); false on an unknown or cut-off escape.
bool unescape(const std::string& s, std::size_t begin, std::size_t end, std::string& out) {
    out.clear();
    for (std::size_t i = begin; i < end; ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        // A backslash as the last character of the range has nothing to escape, so the text is
        // malformed.
        if (++i >= end) return false;
        switch (s[i]) {
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case '=': out += '='; break;
            default: return false;
        }
    }
    return true;
}

// Formats with the given number of significant digits: 0.1f at nine digits becomes "0.100000001".
// The callers ask for at most 17 digits, which with sign, point and exponent fits the buffer
// easily.
std::string formatFloat(double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}

}  // namespace

// decode compares this line exactly, so a change to the application's name or to this wording
// makes existing files count as malformed.
std::string UserDefault::header() { return "# " + AppDescription::current().name + " settings 1"; }

UserDefault* UserDefault::getInstance() {
    // Stores are kept for the life of the process: callers may hold the pointer.
    static std::mutex mutex;
    static auto* stores = new std::map<std::string, std::unique_ptr<UserDefault>>();
    static UserDefault* current = nullptr;
    std::string path = FileUtils::getInstance()->getWritablePath() + kFileName;
    std::lock_guard lock(mutex);
    // One store exists per path, so going back to an earlier directory finds the same object. Two
    // stores over one file would overwrite each other's settings, as each writes its whole map.
    if (!current || current->path_ != path) {
        auto& slot = (*stores)[path];
        if (!slot) slot = std::make_unique<UserDefault>(path);
        current = slot.get();
    }
    return current;
}

UserDefault::UserDefault(std::string path) : path_(std::move(path)) { load(); }

// Runs only from the constructor, before another thread can reach the object, so it fills values_
// without taking mutex_.
void UserDefault::load() {
    std::FILE* f = std::fopen(path_.c_str(), "rb");
    if (!f) {
        if (errno != ENOENT) logError("settings %s unreadable (%s); starting empty", path_.c_str(), std::strerror(errno));
        return;
    }
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    bool failed = std::ferror(f) != 0;
    // Saved before fclose, which may change errno.
    int readErrno = errno;
    std::fclose(f);
    if (failed) {
        logError("settings %s unreadable (%s); starting empty", path_.c_str(), std::strerror(readErrno));
        return;
    }
    if (text.empty()) return;  // nothing saved yet; not worth setting aside
    // Decoded into a local map, since decode may have stored some entries before it meets a bad
    // line; values_ then stays empty on failure.
    std::map<std::string, std::string> values;
    if (decode(text, values)) {
        values_ = std::move(values);
        return;
    }
    // The next set rewrites path_ in full, so the old text has to be moved away first to survive.
    std::string aside = path_ + ".broken";
    if (std::rename(path_.c_str(), aside.c_str()) == 0)
        logError("settings %s malformed; moved to %s, starting empty", path_.c_str(), aside.c_str());
    else
        logError("settings %s malformed and could not be moved aside; starting empty", path_.c_str());
}

// The map is ordered by key, so equal values give identical text. A single setting music=true
// yields the header line followed by "music=true", each ending in a newline.
std::string UserDefault::encode(const std::map<std::string, std::string>& values) {
    std::string out = header();
    out += '\n';
    for (const auto& [key, value] : values) {
        escapeInto(out, key, true);
        out += '=';
        escapeInto(out, value, false);
        out += '\n';
    }
    return out;
}

bool UserDefault::decode(const std::string& text, std::map<std::string, std::string>& values) {
    values.clear();
    auto firstEnd = text.find('\n');
    if (firstEnd == std::string::npos || text.compare(0, firstEnd, header()) != 0) return false;
    std::size_t start = firstEnd + 1;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) return false;  // every line ends with a newline: a cut file is broken
        // The key ends at the first '=' that is not escaped.
        std::size_t eq = start;
        while (eq < end && text[eq] != '=') eq += text[eq] == '\\' ? 2 : 1;
        // Stepping over an escape advances by two and can pass end when a backslash closes the
        // line, hence >= and not ==. Either way the line has no separator.
        if (eq >= end) return false;
        std::string key, value;
        if (!unescape(text, start, eq, key) || !unescape(text, eq + 1, end, value) || key.empty()) return false;
        // If a key appears twice, the later line wins.
        values[key] = std::move(value);
        start = end + 1;
    }
    return true;
}

bool UserDefault::lookup(const std::string& key, std::string& value) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    value = it->second;
    return true;
}

void UserDefault::store(const std::string& key, std::string value) {
    // An empty key must not reach the file: decode rejects it and would discard every other
    // setting along with it on the next load.
    if (key.empty()) {
        logError("settings: empty key ignored");
        return;
    }
    std::lock_guard lock(mutex_);
    // The map keeps the new value even if the write then fails; the failure is only logged, and
    // flush can be called to try again and learn the result.
    values_[key] = std::move(value);
    writeLocked();
}

// The caller holds mutex_, which is not recursive. Writing under it keeps the file's versions in
// the same order as the changes to the map.
bool UserDefault::writeLocked() {
    std::string text = encode(values_);
    if (FileUtils::writeFileAtomically(path_, text.data(), text.size())) return true;
    logError("settings: could not write %s", path_.c_str());
    return false;
}

bool UserDefault::flush() {
    std::lock_guard lock(mutex_);
    return writeLocked();
}

// Takes mutex_ itself, so it may only be called once lookup has released it. Logging happens after
// the lock is dropped.
void UserDefault::unreadable(const std::string& key, const std::string& value, const char* kind) {
    {
        std::lock_guard lock(mutex_);
        if (!unreadable_.insert(key).second) return;
    }
    // Shown printable and short: the text may be anything a damaged file holds.
    auto shown = [](const std::string& s) {
        std::string out;
        for (unsigned char c : s.substr(0, 48)) out += c >= 0x20 && c < 0x7f ? char(c) : '?';
        return out + (s.size() > 48 ? "..." : "");
    };
    log("settings %s: \"%s\" holds \"%s\", not %s; its default is used", path_.c_str(), shown(key).c_str(),
        shown(value).c_str(), kind);
}

bool UserDefault::getBoolForKey(const std::string& key, bool def) {
    std::string v;
    if (!lookup(key, v)) return def;
    if (v == "true") return true;
    if (v == "false") return false;
    unreadable(key, v, "true or false");
    return def;
}

int UserDefault::getIntegerForKey(const std::string& key, int def) {
    std::string v;
    // An empty value gives the default without a log line, unlike text that fails to parse.
    if (!lookup(key, v) || v.empty()) return def;
    // strtol sets errno on overflow but does not clear it on success, so a stale value would look
    // like a failure.
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    // "12abc" fails because parsing stops at 'a'. Where long is 64 bits, "3000000000" parses
    // without an error but exceeds int, which the range test catches.
    if (errno != 0 || *end != '\0' || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
        unreadable(key, v, "a whole number");
        return def;
    }
    return static_cast<int>(n);
}

double UserDefault::getDoubleForKey(const std::string& key, double def) {
    std::string v;
    if (!lookup(key, v) || v.empty()) return def;
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    if (*end != '\0' || std::isnan(d)) {
        unreadable(key, v, "a number");
        return def;
    }
    return d;
}

float UserDefault::getFloatForKey(const std::string& key, float def) {
    std::string v;
    if (!lookup(key, v) || v.empty()) return def;
    char* end = nullptr;
    // Parsed directly as float, so the text is rounded once and not first to double and then
    // again.
    float f = std::strtof(v.c_str(), &end);
    if (*end != '\0' || std::isnan(f)) {
        unreadable(key, v, "a number");
        return def;
    }
    return f;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& def) {
    std::string v;
    return lookup(key, v) ? v : def;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { store(key, value ? "true" : "false"); }
void UserDefault::setIntegerForKey(const std::string& key, int value) { store(key, std::to_string(value)); }
// Nine and seventeen significant digits read back to the very same float and double.
void UserDefault::setFloatForKey(const std::string& key, float value) { store(key, formatFloat(value, 9)); }
void UserDefault::setDoubleForKey(const std::string& key, double value) { store(key, formatFloat(value, 17)); }
void UserDefault::setStringForKey(const std::string& key, const std::string& value) { store(key, value); }

}  // namespace eng
