// The odds tables to and from bytes and answer text, over the one description in OddsLayout.h.
#include "Rules/OddsCodec.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include "Rules/OddsLayout.h"
#include "Rules/TextNumbers.h"

namespace rules {
namespace {

// Little-endian 32-bit values from a byte buffer; a value is taken only when all four bytes are there.
class ByteReader {
public:
    ByteReader(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}
    bool operator()(int32_t& out) { return Take(out); }
    bool operator()(float& out) {
        float v;
        if (!Take(v)) return false;
        out = std::isfinite(v) ? v : 0.0f;  // no infinities or NaNs reach the odds
        return true;
    }

private:
    template <class T>
    bool Take(T& out) {
        static_assert(sizeof(T) == 4);
        if (m_size - m_at < 4) return false;
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= uint32_t{m_data[m_at + i]} << (8 * i);
        std::memcpy(&out, &u, 4);
        m_at += 4;
        return true;
    }

    const unsigned char* m_data;
    size_t m_size;
    size_t m_at = 0;
};

struct ByteWriter {
    bool operator()(const int32_t& v) {
        const uint32_t u = static_cast<uint32_t>(v);
        for (int s = 0; s < 32; s += 8) out.push_back(static_cast<uint8_t>((u >> s) & 0xff));
        return true;
    }
    bool operator()(const float& v) {
        int32_t bits;
        std::memcpy(&bits, &v, 4);
        return (*this)(bits);
    }
    std::vector<uint8_t> out;
};

// The non-empty pieces of a "|"-separated text as numbers; a field is left as it is once none is left.
class TokenReader {
public:
    explicit TokenReader(std::string_view text) : m_rest(text) {}
    bool operator()(int32_t& out) { return Read(out, LeadingInt); }
    bool operator()(float& out) { return Read(out, LeadingFraction); }

private:
    template <class T, class Parse>
    bool Read(T& out, Parse parse) {
        while (!m_rest.empty()) {
            size_t bar = m_rest.find('|');
            std::string_view piece = m_rest.substr(0, bar);
            m_rest = bar == std::string_view::npos ? std::string_view() : m_rest.substr(bar + 1);
            if (!piece.empty()) {
                out = parse(piece);
                return true;
            }
        }
        return false;
    }

    std::string_view m_rest;
};

struct TokenWriter {
    bool operator()(const int32_t& v) {
        out.push_back(std::to_string(v));
        return true;
    }
    bool operator()(const float& v) {
        char text[32];
        auto [end, ec] = std::to_chars(text, text + sizeof text, v);
        out.emplace_back(text, ec == std::errc() ? end : text);
        return true;
    }
    std::vector<std::string> out;
};

}  // namespace

void ReadOddsBytes(OddsTables& t, const unsigned char* data, size_t size) {
    ByteReader in(data, size);
    // Each step stops at the end of the file; what lies beyond keeps its value.
    auto boxPart = [&]() -> bool {
        for (int zone = 0; zone < kZoneCount; ++zone) {
            int32_t count = 0;
            if (!in(count)) return false;
            std::map<int32_t, BOX_DATA_GAILV>& table = t.boxGailv[zone];
            table.clear();
            // The entries are bounded by the bytes left, whatever the count says.
            for (int32_t key = 1; key <= count; ++key) {
                BOX_DATA_GAILV entry{};
                if (!VisitBoxEntry(entry, in)) return false;
                table[key] = entry;
            }
        }
        return true;
    };
    if (VisitFixedPart(t, kFileOrder, in) && boxPart()) VisitTail(t, in);
}

std::vector<uint8_t> WriteOddsBytes(const OddsTables& t) {
    ByteWriter out;
    VisitFixedPart(t, kFileOrder, out);
    for (int zone = 0; zone < kZoneCount; ++zone) {
        auto at = t.boxGailv.find(zone);
        if (at == t.boxGailv.end()) {
            out(int32_t{0});
            continue;
        }
        out(static_cast<int32_t>(at->second.size()));
        for (const auto& [key, entry] : at->second) VisitBoxEntry(entry, out);
    }
    VisitTail(t, out);
    return std::move(out.out);
}

void ImportAnswer(OddsTables& t, std::string_view text) {
    TokenReader in(text);
    VisitFixedPart(t, kAnswerOrder, in);
    // The box tables are rebuilt (or emptied) even when the tokens ran out before them.
    for (int zone = 0; zone < kZoneCount; ++zone) {
        std::map<int32_t, BOX_DATA_GAILV>& table = t.boxGailv[zone];
        table.clear();
        int32_t count = 0;
        if (!in(count)) continue;
        for (int32_t key = 1; key <= count; ++key) {
            BOX_DATA_GAILV entry{};
            if (!VisitBoxEntry(entry, in)) break;  // an entry without its odds is not added
            table[key] = entry;
        }
    }
    VisitTail(t, in);
}

std::vector<std::string> AnswerTokens(const OddsTables& t) {
    TokenWriter out;
    VisitFixedPart(t, kAnswerOrder, out);
    for (int zone = 0; zone < kZoneCount; ++zone) {
        auto at = t.boxGailv.find(zone);
        out(static_cast<int32_t>(at == t.boxGailv.end() ? 0 : at->second.size()));
        if (at != t.boxGailv.end())
            for (const auto& [key, entry] : at->second) VisitBoxEntry(entry, out);
    }
    VisitTail(t, out);
    return std::move(out.out);
}

}  // namespace rules
