// A temporary directory for one test, made at run time and removed with everything in it.
#pragma once

#include <string>

class H7TempDir {
public:
    H7TempDir();
    ~H7TempDir();
    H7TempDir(const H7TempDir&) = delete;
    H7TempDir& operator=(const H7TempDir&) = delete;

    // The directory path, ending with '/'.
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + name; }

    // Whole-file helpers for fixtures.
    static std::string read(const std::string& path);
    static void write(const std::string& path, const std::string& bytes);

private:
    std::string m_path;
};
