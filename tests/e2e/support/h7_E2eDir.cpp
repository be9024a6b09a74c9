// A temporary directory for one end-to-end test, removed with everything in it.
#include "h7_E2eDir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

// Makes a uniquely named directory under the system's temporary path and deletes the whole tree on
// destruction; the static helpers move file contents as raw bytes.
H7E2eDir::H7E2eDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mirefin-h7e2e-XXXXXX").string();
    // mkdtemp fills in the X's inside pattern itself.
    char* made = mkdtemp(pattern.data());
    m_path = std::string(made ? made : pattern.c_str()) + "/";
}

H7E2eDir::~H7E2eDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing from the destructor.
    std::filesystem::remove_all(m_path, ec);
}

std::string H7E2eDir::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void H7E2eDir::write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}
