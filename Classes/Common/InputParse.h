// Safe readers for outside input: numbers in text, "|"-separated tokens, bounded file reads and XML documents.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

namespace inputparse {

// The leading decimal integer of the text (leading blanks and an optional sign allowed), as atoi reads
// it but saturated to the 32-bit range instead of overflowing; 0 when there are no digits.
int LeadingInt(std::string_view text);

// The leading decimal number of the text (sign, digits, an optional fraction and exponent); 0 when there
// is none and for anything that does not fit a finite float (no infinities or NaNs reach the tables).
float LeadingFraction(std::string_view text);

// Walks the pieces of a "|"-separated text, skipping empty ones, without copying or allocating.
class TokenCursor {
public:
    explicit TokenCursor(std::string_view text) : m_rest(text) {}
    // The next non-empty piece; false when none is left.
    bool Next(std::string_view& token);
    bool NextInt(int& out);       // leaves out unchanged when no token is left
    bool NextFloat(float& out);   // leaves out unchanged when no token is left

private:
    std::string_view m_rest;
};

// Reads at most maxBytes from the start of a file into out; false (out empty) when it cannot be opened.
bool ReadFilePrefix(const std::string& path, std::size_t maxBytes, std::vector<unsigned char>& out);

// Loads an XML document from a file, refusing files larger than maxBytes and documents nested deeper
// than the parser can take on the stack. False for a missing, oversized, too deep or malformed file.
bool LoadXmlFile(TiXmlDocument& doc, const std::string& path, std::size_t maxBytes = 4u << 20);

// The deepest element nesting of an XML text, counted conservatively: tags are told apart as the
// parser tells them (comments, declarations, other "<" constructs and quoted attribute values skipped
// as it skips them), and a declaration inside an element, which could hide closing tags, counts as
// INT_MAX. Used to refuse documents before a recursive parser sees them.
int XmlNestingDepth(std::string_view text);

// The element's attribute text; "" when it has none. Valid while the element lives.
const char* AttributeText(const TiXmlElement* e, const char* name);
// LeadingInt of the attribute text: 0 when the attribute is missing or holds no digits.
int AttributeInt(const TiXmlElement* e, const char* name);

}  // namespace inputparse
