// The key-value settings store: bool, integer, float and string values saved in the writable directory.
#pragma once

#include <map>
#include <set>
#include <mutex>
#include <string>

namespace eng {

// Every set writes the whole store to its file at once, atomically. A missing or unreadable file
// starts an empty store; a malformed one is renamed aside (path + ".broken") and the store starts
// empty. A value stored as one type and read as another that it does not parse as gives the default.
// Safe from any thread.
class UserDefault {
public:
    static constexpr const char* kFileName = "UserDefault.txt";

    // The store in the current writable directory (opened again after the directory changes).
    static UserDefault* getInstance();

    // A store over the given file, read at once.
    explicit UserDefault(std::string path);

    bool getBoolForKey(const std::string& key, bool def = false);
    int getIntegerForKey(const std::string& key, int def = 0);
    float getFloatForKey(const std::string& key, float def = 0.0f);
    double getDoubleForKey(const std::string& key, double def = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& def = "");

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    // Writes the store again; every set has already done so. False when the write failed.
    bool flush();

    const std::string& getPath() const { return path_; }

    // The file's first line, without its newline: "# NAME settings 1", NAME the application
    // description's, so a file says which program wrote it.
    static std::string header();

    // The file's text for the given values, and back. decode returns false on a malformed text
    // (a header other than header() included).
    static std::string encode(const std::map<std::string, std::string>& values);
    static bool decode(const std::string& text, std::map<std::string, std::string>& values);

private:
    bool lookup(const std::string& key, std::string& value);
    // A stored value that is not of the kind asked for: the default stands, said once a key.
    void unreadable(const std::string& key, const std::string& value, const char* kind);
    void store(const std::string& key, std::string value);
    bool writeLocked();
    void load();

    std::mutex mutex_;
    std::string path_;
    std::map<std::string, std::string> values_;
    std::set<std::string> unreadable_;  // keys already said to hold a value of another kind
};

}  // namespace eng
