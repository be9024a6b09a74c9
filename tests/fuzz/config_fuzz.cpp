// The configuration file ("config.ini"): "key = value" lines, the malformed ones skipped and described.
#include <string>
#include <vector>

#include "engine/platform/Config.h"
#include "support/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> errors;
    for (const auto& [key, value] : eng::Config::parse(fuzz::text(data, size), &errors)) FUZZ_CHECK(!key.empty());
    for (const std::string& error : errors) FUZZ_CHECK(!error.empty());
    return 0;
}
