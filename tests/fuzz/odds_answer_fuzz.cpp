// The odds server's answer: a "|"-separated text imported over the hub's tables, which the odds model then reads.
#include "support/Harness.h"
#include "support/Hub.h"

namespace {
PublicTool* hub = nullptr;
const fuzz::HubTables* defaults = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::scratch();
    hub = PublicTool::sharedPublicTool();
    defaults = new fuzz::HubTables(*hub);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    defaults->restore(*hub);
    hub->ImportData(fuzz::text(data, size));
    fuzz::consultOddsModel(*hub);
    return 0;
}
