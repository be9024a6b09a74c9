// Configuration values chosen by the application (server addresses, links, keys), from layered sources.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

// Each value comes from the first source that has it: command-line overrides, the writable
// directory's "config.ini", the package's "config.ini", the defaults the application passes at
// start. Files are read on the first lookup after start or reload(). Safe from any thread.
class Config {
public:
    static constexpr const char* kFileName = "config.ini";

    static Config* getInstance();

    // The value for key, or def when no source has it.
    std::string getString(const std::string& key, const std::string& def = "");
    bool hasKey(const std::string& key);

    // The application's built-in defaults (the lowest layer); replaces earlier defaults.
    void setDefaults(const std::map<std::string, std::string>& defaults);
    void setDefault(const std::string& key, const std::string& value);
    // A value from the command line (the highest layer).
    void setOverride(const std::string& key, const std::string& value);
    void clearOverrides();
    // Forgets the files read so far; the next lookup reads them again.
    void reload();

    // Parses "key = value" lines; blank lines, "#" or ";" comments and "[section]" headers are
    // skipped. Malformed lines are skipped and described in errors (with their line numbers).
    static std::map<std::string, std::string> parse(const std::string& text, std::vector<std::string>* errors);

private:
    Config() = default;
    void loadFilesLocked();

    std::mutex mutex_;
    bool loaded_ = false;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> package_;
    std::map<std::string, std::string> writable_;
    std::map<std::string, std::string> overrides_;
};

}  // namespace eng
