// A temporary directory for one end-to-end test, removed with everything in it.
#pragma once

#include <string>

class H7E2eDir {
public:
    H7E2eDir();
    ~H7E2eDir();
    H7E2eDir(const H7E2eDir&) = delete;
    H7E2eDir& operator=(const H7E2eDir&) = delete;
    const std::string& path() const { return m_path; }  // ends with '/'
    std::string file(const std::string& name) const { return m_path + name; }
    static std::string read(const std::string& path);
    static void write(const std::string& path, const std::string& text);

private:
    std::string m_path;
};
