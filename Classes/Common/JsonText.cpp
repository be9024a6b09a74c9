// Pieces of JSON text for the state dump.
#include "Common/JsonText.h"

#include <cstdio>

// Builds fragments of JSON as plain strings that the caller joins. JsonString works byte by byte
// and adds the surrounding quotes itself; JsonInts does the same for brackets.
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    // Unsigned matters: as negative chars, UTF-8 bytes would fall below 0x20 and be escaped as
    // controls.
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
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
