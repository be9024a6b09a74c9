// What the fuzz targets share: the input as text, a scratch directory for readers that take a path, and checks
// of what a reader promises, which stop the run so that libFuzzer keeps the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/FileUtils.h"
#include "support/TempDir.h"

namespace fuzz {

inline std::string text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// One directory for the whole run, also the writable directory, so no reader looks at the user's files.
inline const test::TempDir& scratch() {
    static test::TempDir dir;
    static const bool writable = (eng::FileUtils::getInstance()->setWritablePath(dir.path()), true);
    (void)writable;
    return dir;
}

[[noreturn]] inline void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
    std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(condition) ((condition) ? void(0) : fuzz::fail(#condition, __FILE__, __LINE__))
