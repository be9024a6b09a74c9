// The window placement file: a text that decodes gives a placement that encodes and decodes back to itself.
#include "engine/platform/WindowPlacement.h"
#include "support/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::WindowPlacement placement;
    if (!eng::decodeWindowPlacement(fuzz::text(data, size), placement)) return 0;
    eng::WindowPlacement again;
    FUZZ_CHECK(eng::decodeWindowPlacement(eng::encodeWindowPlacement(placement), again));
    FUZZ_CHECK(again == placement);
    return 0;
}
