// The body the load generator uploads: 31 counters and `records` alike round records, the device id made
// of n so that no two are duplicates. Shared with the writer's own benchmark, so both time the same bytes.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

inline std::string UploadBody(int records, int64_t n) {
    std::string text = "text=|Android8|English|1|bench-device-" + std::to_string(n);
    for (int i = 0; i < 31; ++i) text.append("|").append(std::to_string(i));
    text += "|";
    for (int r = 1; r <= records; ++r) text.append("@").append(std::to_string(r)).append(",50,20,2,1,20,10,2#0#0#0#0#,0#1#0#0#0#");
    return text;
}

}  // namespace bench
