// Layered configuration: overrides, the writable copy, the package copy, the application's defaults.
#include "engine/platform/Config.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {

// The newline is not in the set, because parse() has already split on it; "\r" is, so files with
// CRLF line ends give clean keys and values.
std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::map<std::string, std::string> readFile(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    // A missing file is an ordinary case: it gives an empty layer and logs nothing.
    if (!files->isFileExist(path)) return {};
    std::vector<std::string> errors;
    auto values = Config::parse(files->getStringFromFile(path), &errors);
    for (const auto& e : errors) logError("config %s: %s", path.c_str(), e.c_str());
    return values;
}

}  // namespace

Config* Config::getInstance() {
    static Config* instance = new Config();  // never destroyed: threads may read it at exit
    return instance;
}

std::map<std::string, std::string> Config::parse(const std::string& text, std::vector<std::string>* errors) {
    std::map<std::string, std::string> values;
    std::size_t start = 0;
    int lineNo = 0;
    // The test is <= so that text without a final newline still yields its last line; start then
    // becomes size + 1 and ends the loop. For "a=1\n" (size 4) a second pass sees an empty line
    // and skips it.
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = trim(text.substr(start, end - start));
        start = end + 1;
        ++lineNo;
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') continue;
        // Only the first '=' splits the line, so "url = x?a=b" gives the key "url" and the value
        // "x?a=b". A line with no '=' and one with nothing before it both end up with an empty key
        // and are reported.
        auto eq = line.find('=');
        std::string key = eq == std::string::npos ? "" : trim(line.substr(0, eq));
        if (key.empty()) {
            if (errors) errors->push_back("line " + std::to_string(lineNo) + ": expected key = value");
            continue;
        }
        // A repeated key keeps its last value. A '#' or ';' after the value is part of the value,
        // as comments are recognised only at the start of a line.
        values[key] = trim(line.substr(eq + 1));
    }
    return values;
}

// The caller holds mutex_, which guards loaded_ and the maps.
void Config::loadFilesLocked() {
    if (loaded_) return;
    FileUtils* files = FileUtils::getInstance();
    package_ = readFile(files->getPackagePath() + kFileName);
    writable_ = readFile(files->getWritablePath() + kFileName);
    loaded_ = true;
}

std::string Config::getString(const std::string& key, const std::string& def) {
    std::lock_guard lock(mutex_);
    loadFilesLocked();
    // The first layer holding the key wins even when its value is empty: "name =" in the writable
    // copy hides the package's value, and def is not used.
    for (const auto* layer : {&overrides_, &writable_, &package_, &defaults_}) {
        if (auto it = layer->find(key); it != layer->end()) return it->second;
    }
    return def;
}

bool Config::hasKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    loadFilesLocked();
    for (const auto* layer : {&overrides_, &writable_, &package_, &defaults_})
        if (layer->count(key)) return true;
    return false;
}

void Config::setDefaults(const std::map<std::string, std::string>& defaults) {
    std::lock_guard lock(mutex_);
    defaults_ = defaults;
}

void Config::setDefault(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    defaults_[key] = value;
}

void Config::setOverride(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    overrides_[key] = value;
}

void Config::clearOverrides() {
    std::lock_guard lock(mutex_);
    overrides_.clear();
}

void Config::reload() {
    std::lock_guard lock(mutex_);
    // Only the two file layers are dropped; overrides and defaults stay in force.
    loaded_ = false;
    package_.clear();
    writable_.clear();
}

}  // namespace eng
