// A temporary directory for a test, removed with everything in it when the test ends.
#pragma once

#include <string>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory, ending with '/'.
    const std::string& path() const { return path_; }
    // path() + name.
    std::string file(const std::string& name) const { return path_ + name; }

    // Writes bytes to path() + name (creating the file), and reads a whole file back ("" if missing).
    void write(const std::string& name, const std::string& bytes) const;
    static std::string read(const std::string& fullPath);

private:
    std::string path_;
};

}  // namespace testsupport
