// The luck record file "data4".
#include "Data/PayInfo.h"
#include "support/Harness.h"

namespace {
std::string path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    path = fuzz::scratch().file("data4");
    PayInfo::SetFileNameFullPath(path.c_str());
    // Called for its effect alone, so the shared hub exists before the first input.
    PublicTool::sharedPublicTool();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    test::writeFile(path, fuzz::text(data, size));
    PayInfo luck;
    if (luck.Load()) {
        luck.GetUserId();
        luck.GetNowManHand();
        luck.GetNewPlayer();
        // Runs one past each end of the kinds 0 to 7 that the odds targets read.
        for (int kind = -1; kind <= 8; ++kind) luck.GetNewPlayerRandWithIndex(kind);
    }
    return 0;
}
