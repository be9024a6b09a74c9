// Reads values out of the game's dump by their path of member names, enough for checks of its numbers,
// flags and arrays of numbers; no general JSON model.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace test {

class DumpReader {
public:
    explicit DumpReader(std::string json) : m_json(std::move(json)) {}

    const std::string& text() const { return m_json; }

    // The value's text at the path of member names ("machine", "state"), strings with their quotes;
    // "" when a member on the way is missing or is no object.
    std::string raw(std::initializer_list<const char*> path) const {
        size_t at = skipSpace(0);
        for (const char* key : path) {
            at = member(at, key);
            if (at == std::string::npos) return "";
        }
        const size_t end = skipValue(at);
        return end == std::string::npos ? "" : m_json.substr(at, end - at);
    }
    // A string without its quotes (escapes left as written), "" when absent or no string.
    std::string str(std::initializer_list<const char*> path) const {
        const std::string v = raw(path);
        return v.size() >= 2 && v.front() == '"' ? v.substr(1, v.size() - 2) : "";
    }
    // A number, or `absent` when there is none at the path.
    long num(std::initializer_list<const char*> path, long absent = -999999) const {
        const std::string v = raw(path);
        if (v.empty() || (v[0] != '-' && (v[0] < '0' || v[0] > '9'))) return absent;
        return std::strtol(v.c_str(), nullptr, 10);
    }
    // An array of integers; empty when absent.
    std::vector<long> ints(std::initializer_list<const char*> path) const {
        const std::string v = raw(path);
        std::vector<long> out;
        if (v.size() < 2 || v[0] != '[') return out;
        const char* p = v.c_str() + 1;
        while (*p != ']' && *p != '\0') {
            char* end = nullptr;
            out.push_back(std::strtol(p, &end, 10));
            if (end == p) break;
            p = end;
            while (*p == ',' || *p == ' ') ++p;
        }
        return out;
    }

private:
    size_t skipSpace(size_t i) const {
        while (i < m_json.size() && (m_json[i] == ' ' || m_json[i] == '\n' || m_json[i] == '\t' || m_json[i] == '\r')) ++i;
        return i;
    }
    // Past the value starting at i; npos when it is cut short.
    size_t skipValue(size_t i) const {
        if (i >= m_json.size()) return std::string::npos;
        const char c = m_json[i];
        if (c == '"') {
            for (size_t j = i + 1; j < m_json.size(); ++j) {
                if (m_json[j] == '\\') ++j;
                else if (m_json[j] == '"') return j + 1;
            }
            return std::string::npos;
        }
        if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            size_t j = skipSpace(i + 1);
            if (j < m_json.size() && m_json[j] == close) return j + 1;
            for (;;) {
                if (c == '{') {
                    j = skipValue(j);  // the name
                    if (j == std::string::npos) return j;
                    j = skipSpace(j);
                    if (j >= m_json.size() || m_json[j] != ':') return std::string::npos;
                    j = skipSpace(j + 1);
                }
                j = skipValue(j);
                if (j == std::string::npos) return j;
                j = skipSpace(j);
                if (j >= m_json.size()) return std::string::npos;
                if (m_json[j] == close) return j + 1;
                if (m_json[j] != ',') return std::string::npos;
                j = skipSpace(j + 1);
            }
        }
        size_t j = i;
        while (j < m_json.size() && m_json[j] != ',' && m_json[j] != '}' && m_json[j] != ']' && m_json[j] != '\n') ++j;
        return j;
    }
    // The start of the member's value in the object at i; npos when absent.
    size_t member(size_t i, const std::string& key) const {
        if (i >= m_json.size() || m_json[i] != '{') return std::string::npos;
        const std::string quoted = "\"" + key + "\"";
        size_t j = skipSpace(i + 1);
        while (j < m_json.size() && m_json[j] == '"') {
            const size_t nameEnd = skipValue(j);
            if (nameEnd == std::string::npos) return nameEnd;
            size_t value = skipSpace(nameEnd);
            if (value >= m_json.size() || m_json[value] != ':') return std::string::npos;
            value = skipSpace(value + 1);
            if (m_json.compare(j, nameEnd - j, quoted) == 0) return value;
            j = skipValue(value);
            if (j == std::string::npos) return j;
            j = skipSpace(j);
            if (j < m_json.size() && m_json[j] == ',') j = skipSpace(j + 1);
        }
        return std::string::npos;
    }

    std::string m_json;
};

}  // namespace test
