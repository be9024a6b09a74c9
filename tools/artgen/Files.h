// Whole-file reads and writes for the generator's output folder.
#pragma once

#include <cstddef>
#include <string>

namespace artgen {

// Replaces the file at path with size bytes of data; false when it cannot be written.
// Reports nothing: the caller says why it failed in its own words.
bool writeFile(const std::string& path, const void* data, std::size_t size);
inline bool writeFile(const std::string& path, const std::string& text) {
    return writeFile(path, text.data(), text.size());
}

// The whole file, byte for byte, into out; false (out untouched) when it cannot be opened.
bool readFile(const std::string& path, std::string* out);

}  // namespace artgen
