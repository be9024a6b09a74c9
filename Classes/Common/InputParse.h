// Safe readers for outside input: bounded file reads and XML documents.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TiXmlDocument;

namespace inputparse {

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

}  // namespace inputparse
