// A temporary directory for one test, made at run time and removed with everything in it.
#include "h7_TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

// Each object owns one uniquely named directory under the system's temporary path, from
// construction until its destructor removes the whole tree, while read and write move whole files
// as raw bytes.
H7TempDir::H7TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mirefin-h7-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    m_path = std::string(made ? made : pattern.c_str()) + "/";
}

H7TempDir::~H7TempDir() {
    // With an error_code, remove_all reports a failed removal there, not by throwing from a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string H7TempDir::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void H7TempDir::write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
