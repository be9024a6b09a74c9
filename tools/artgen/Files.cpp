// Whole-file reads and writes for the generator's output folder.
#include "tools/artgen/Files.h"

#include <fstream>
#include <sstream>

namespace artgen {

bool writeFile(const std::string& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes what is still buffered, so a late write error, like a failed open, shows in
    // the state returned below.
    out.close();
    return static_cast<bool>(out);
}

bool readFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    // An empty file sets only ss's failbit, which nothing tests, so out becomes empty and the
    // result is true.
    ss << in.rdbuf();
    *out = ss.str();
    return true;
}

}  // namespace artgen
