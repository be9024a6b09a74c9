// Horizontal and vertical placement of text inside a label's box.
#pragma once
#include <cstdint>

namespace eng {

enum class TextHAlignment : uint8_t { Left, Center, Right };
enum class TextVAlignment : uint8_t { Top, Center, Bottom };

}  // namespace eng
