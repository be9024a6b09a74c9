// The statistics file "Tongji", read into the hub and turned into the upload text.
#include "Data/PublicTool.h"
#include "support/Harness.h"

namespace {
PublicTool* hub = nullptr;
std::string path;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    path = fuzz::scratch().file("Tongji");
    hub = PublicTool::sharedPublicTool();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    test::writeFile(path, fuzz::text(data, size));
    hub->LoadTongjiData();
    std::string text = hub->GetTongjiText(2, "", "");
    FUZZ_CHECK(text.rfind("text=", 0) == 0);
    return 0;
}
