// Pieces of JSON text for the state dump.
#include "Common/JsonText.h"

#include <cstdio>

#include "engine/text/Utf8.h"

// Bytes that are not UTF-8 (a damaged record's, say) become U+FFFD, so that a JSON reader takes the dump.
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (char32_t c : eng::decodeUtf8(text)) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(c));
                    out += buf;
                } else {
                    eng::appendUtf8(out, c);
                }
        }
    }
    return out + "\"";
}

std::string JsonInts(const int32_t* v, int n) {
    std::string out = "[";
    // The comma precedes each element but the first; n = 0 gives "[]".
    for (int i = 0; i < n; ++i) out.append(i ? "," : "").append(std::to_string(v[i]));
    return out + "]";
}
