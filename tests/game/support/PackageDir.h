// The generated application package the build made, for the tests that read its files.
#pragma once

#include <string>

namespace test {

// The package file of that name.
inline std::string packagePath(const std::string& name) { return std::string(MIREFIN_PACKAGE_DIR) + "/" + name; }

}  // namespace test
