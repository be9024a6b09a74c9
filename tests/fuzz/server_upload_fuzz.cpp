// The server's reading of a statistics body: never more than the body holds, and what it reads back in the
// game's own form reads the same again.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "server/UploadParser.h"

namespace {

// Aborting, rather than returning an error, is what makes libFuzzer keep the input.
void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// The body as the game would write the parsed upload.
std::string Write(const server::ParsedUpload& p) {
    // Needs a parsed upload whose device is set, since it is dereferenced without a test.
    std::string text = "text=|" + p.platform + "|" + p.language + "|" + std::to_string(p.event) + "|" + *p.device;
    for (int32_t c : p.counters) text += "|" + std::to_string(c);
    text += "|";
    for (const server::RoundRecord& r : p.records) {
        text += "@" + std::to_string(r.roundNo);
        for (int32_t v : {r.moneyBefore, r.stake, r.coins, r.caught, r.wonGold, r.coinValue}) text += "," + std::to_string(v);
        text += ",";
        // Each number is followed by its own "#", the last one too: 5 and 7 give "5#7#", and an
        // empty list leaves the field empty.
        for (int32_t v : r.caughtGold) text += std::to_string(v) + "#";
        text += ",";
        for (int32_t v : r.missedGold) text += std::to_string(v) + "#";
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const server::ParsedUpload p = server::ParseUpload(body);
    Check(p.ok == p.error.empty(), "an error exactly when the body fails");
    // Checked before the failure branch because a failed body may still carry a device id.
    if (p.device) Check(body.find(*p.device) != std::string::npos, "the device id is a piece of the body");
    if (!p.ok) {
        Check(p.records.empty(), "a failed body gives no records");
        return 0;
    }
    Check(p.device->size() <= server::kMaxDeviceIdBytes, "the device id fits the game's field");
    // The texts themselves are not compared, as the body may spell the same values differently;
    // the parsed fields are. A failed second parse stops at the next check, before its device is
    // dereferenced.
    const server::ParsedUpload again = server::ParseUpload(Write(p));
    Check(again.ok, "the game's form of a parsed body parses");
    Check(*again.device == *p.device && again.counters == p.counters && again.records == p.records &&
              again.platform == p.platform && again.language == p.language && again.event == p.event,
          "the game's form of a parsed body reads the same");
    return 0;
}
