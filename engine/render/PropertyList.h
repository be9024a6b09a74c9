// A reader for Apple XML property lists, the container of sprite-sheet descriptions.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

// One value of a property list. Dictionaries keep their keys in file order.
class PlistValue {
public:
    enum class Type { None, String, Integer, Real, Boolean, Date, Data, Array, Dict };

    Type type() const { return m_type; }
    bool isDict() const { return m_type == Type::Dict; }
    bool isArray() const { return m_type == Type::Array; }
    bool isNumber() const { return m_type == Type::Integer || m_type == Type::Real; }

    // The value of a key of a dictionary, or nullptr (also when this is not a dictionary).
    const PlistValue* find(std::string_view key) const;
    // Text of strings, dates and data (data stays base64 text); "" otherwise.
    const std::string& asString() const { return m_string; }
    // Integers and reals as a number; a string holding a number is read too; else the fallback.
    double asNumber(double fallback = 0) const;
    // Booleans; an integer is true when non-zero; else the fallback.
    bool asBool(bool fallback = false) const;
    const std::vector<PlistValue>& items() const { return m_items; }
    const std::vector<std::pair<std::string, PlistValue>>& entries() const { return m_entries; }

private:
    friend class PlistParser;
    Type m_type = Type::None;
    std::string m_string;
    int64_t m_integer = 0;
    double m_real = 0;
    bool m_boolean = false;
    std::vector<PlistValue> m_items;
    std::vector<std::pair<std::string, PlistValue>> m_entries;
};

// Parses the XML text of a property list into its root value. On failure returns false with
// a message naming the line of the fault, and leaves `out` empty.
bool parsePropertyList(std::string_view xml, PlistValue& out, std::string& error);

}  // namespace eng
