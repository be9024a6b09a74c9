// A temporary directory for a test, removed with everything in it when the test ends.
#include "engine/support/platform_TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

// Creates a uniquely named directory under the system's temporary path, writes and reads files as
// raw bytes, and deletes the whole tree on destruction; a failed creation throws, so the
// destructor never runs without a directory.
TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mirefin-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern + "/";
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::read(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    std::stringstream ss;
    // A file that is missing or empty inserts no characters, which leaves an empty string.
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace testsupport
