// The settings file ("UserDefault.txt"): a text that decodes gives values that encode and decode back to themselves.
#include <map>

#include "engine/platform/UserDefault.h"
#include "support/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::map<std::string, std::string> values;
    if (!eng::UserDefault::decode(fuzz::text(data, size), values)) return 0;
    std::map<std::string, std::string> again;
    FUZZ_CHECK(eng::UserDefault::decode(eng::UserDefault::encode(values), again));
    FUZZ_CHECK(again == values);
    return 0;
}
