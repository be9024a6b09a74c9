// The window placement file: its text, its reading and writing, and whether a placement fits the screens.
#include "engine/platform/WindowPlacement.h"

#include <charconv>
#include <fstream>

#include "engine/platform/AppDescription.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {

// Turns a window placement into a two-line text and back, and keeps it in a file. Saving encodes
// and then writes; loading reads a bounded number of bytes and hands them to the decoder, which
// checks the header, the field count and the range of each number. Whether a loaded placement fits
// the screens is a separate test.
constexpr int kMinSize = 16;
constexpr int kMaxSize = 16384;
constexpr int kMaxPlace = 65536;
// Larger files are not window placements: not read whole.
constexpr std::size_t kMaxFileBytes = 4096;

std::string header() { return "# " + AppDescription::current().name + " window 1"; }

// from_chars takes no leading space or plus sign, and the end check refuses trailing text: "12a"
// stops at the a and fails. On failure out keeps its value.
bool wholeNumber(const std::string& text, int min, int max, int& out) {
    int n = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), n);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || n < min || n > max) return false;
    out = n;
    return true;
}

}  // namespace

std::string encodeWindowPlacement(const WindowPlacement& p) {
    return header() + "\n" + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.width) + " " +
           std::to_string(p.height) + "\n";
}

bool decodeWindowPlacement(const std::string& text, WindowPlacement& placement) {
    const auto newline = text.find('\n');
    if (newline == std::string::npos || text.substr(0, newline) != header()) return false;
    std::string body = text.substr(newline + 1);
    if (!body.empty() && body.back() == '\n') body.pop_back();
    if (body.find('\n') != std::string::npos) return false;
    std::vector<std::string> fields;
    std::string field;
    for (char c : body) {
        if (c == ' ') {
            // Two spaces in a row give an empty field, which the field count or wholeNumber then
            // refuses.
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(field);
    WindowPlacement p;
    if (fields.size() != 4 || !wholeNumber(fields[0], -kMaxPlace, kMaxPlace, p.x) ||
        !wholeNumber(fields[1], -kMaxPlace, kMaxPlace, p.y) || !wholeNumber(fields[2], kMinSize, kMaxSize, p.width) ||
        !wholeNumber(fields[3], kMinSize, kMaxSize, p.height))
        return false;
    placement = p;
    return true;
}

std::optional<WindowPlacement> loadWindowPlacement(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // One byte beyond the limit is asked for, so a file of 4097 bytes or more shows as too large
    // while one of 4096 still passes.
    std::string text(kMaxFileBytes + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(in.gcount()));
    WindowPlacement p;
    if (text.size() > kMaxFileBytes || !decodeWindowPlacement(text, p)) return std::nullopt;
    return p;
}

bool saveWindowPlacement(const std::string& path, const WindowPlacement& placement) {
    const std::string text = encodeWindowPlacement(placement);
    return FileUtils::writeFileAtomically(path, text.data(), text.size());
}

// Touching edges count as inside: on a display 1920 wide at x 0, a window 800 wide fits across at
// x 1120 (1120 + 800 = 1920) but not at 1121.
bool fitsADisplay(const WindowPlacement& p, const std::vector<WindowPlacement>& displays) {
    for (const WindowPlacement& d : displays) {
        if (p.x >= d.x && p.y >= d.y && p.x + p.width <= d.x + d.width && p.y + p.height <= d.y + d.height)
            return true;
    }
    return false;
}

}  // namespace eng
