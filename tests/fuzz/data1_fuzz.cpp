// The profile file "data1", in the current layout or the previous release's 464-byte one (converted on load).
#include <cstring>

#include "Data/UserInfo.h"
#include "support/Harness.h"

namespace {
std::string path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    path = fuzz::scratch().file("data1");
    UserInfo::SetFileNameFullPath(path.c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    test::writeFile(path, fuzz::text(data, size));
    UserInfo store;
    if (store.Load()) {
        FUZZ_CHECK(std::strlen(store.GetName()) < UserData::kTextSize);
        FUZZ_CHECK(std::strlen(store.GetNameLev()) < UserData::kTextSize);
        store.GetLevNameImgIndex();
        store.GetLevExpFromIndex();
    }
    return 0;
}
