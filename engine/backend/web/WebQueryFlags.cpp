// The page's query string read through URLSearchParams, keys and values separated by NUL bytes.
#include "engine/backend/web/WebQueryFlags.h"

#include <emscripten/emscripten.h>

#include "engine/platform/FlagParser.h"

// Keys and values, each followed by a NUL byte: the size in bytes, then the bytes.
EM_JS(int, eng_web_query_size, (), {
    const nul = String.fromCharCode(0);
    let text = "";
    new URLSearchParams(window.location.search).forEach((value, key) => { text += key + nul + value + nul; });
    Module.engQueryText = text;
    return lengthBytesUTF8(text) + 1;
});

EM_JS(void, eng_web_query_copy, (char* buffer, int size), {
    stringToUTF8(Module.engQueryText, buffer, size);
    delete Module.engQueryText;
});

namespace eng {

std::vector<std::string> queryFlags(const FlagParser& parser) {
    std::string pairs(std::size_t(eng_web_query_size()), '\0');
    eng_web_query_copy(pairs.data(), int(pairs.size()));
    pairs.pop_back();  // the copy's end
    std::vector<std::string> fields;
    for (std::size_t i = 0, from = 0; i < pairs.size(); ++i) {
        if (pairs[i] != '\0') continue;
        fields.push_back(pairs.substr(from, i - from));
        from = i + 1;
    }
    std::vector<std::string> args;
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        const std::string flag = "--" + fields[i];
        if (fields[i].empty() || !parser.has(flag)) continue;
        args.push_back(flag + "=" + fields[i + 1]);  // a value that starts with "--" stays a value
    }
    return args;
}

}  // namespace eng
