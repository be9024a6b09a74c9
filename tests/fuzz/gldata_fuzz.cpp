// The local odds file "GLData.data": its bytes over the hub's tables, which the odds model then reads.
#include "support/Harness.h"
#include "support/Hub.h"

namespace {
fuzz::OddsTarget target;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    target.init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PublicTool& hub = target.fresh();
    hub.ReadGlData(data, size);
    fuzz::consultOddsModel(hub);
    fuzz::playByHubTables(hub);
    return 0;
}
