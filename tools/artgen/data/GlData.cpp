// The package's local odds file "GLData.data": the game reads it with the same codec.
#include "tools/artgen/data/GlData.h"

#include "Rules/GailvDefaults.h"
#include "Rules/OddsCodec.h"

namespace artgen::data {

std::vector<uint8_t> encodeGlData(const rules::OddsTables& t) {
    std::vector<uint8_t> bytes = rules::WriteOddsBytes(t);
    // The fixed part, a count per zone, 8 bytes a box entry, then the cool-downs and the script.
    size_t expected = gailv::kOffsetBoxOdds + 4 * rules::kZoneCount + sizeof t.niqiuCD + sizeof t.newPlayerConfig;
    for (int zone = 0; zone < rules::kZoneCount; ++zone) {
        auto at = t.boxGailv.find(zone);
        if (at != t.boxGailv.end()) expected += 8 * at->second.size();
    }
    if (bytes.size() != expected) return {};
    return bytes;
}

}  // namespace artgen::data
