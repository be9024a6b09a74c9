// The collection book: which position a caught loach's tag fills, and when a line is complete.
#pragma once

#include <cstdint>

namespace rules {

inline constexpr int kCollectionPositions = 5;

// One line of the book's layout: the tag each position expects (0: none).
struct CollectionLine {
    int32_t line = 0;
    int32_t tags[kCollectionPositions] = {};
};

struct CollectionSlot {
    int32_t line = 0;
    int pos = -1;  // -1: no position takes the tag
};
// The position a tag fills: the last one, lines in the given order and positions in theirs, that expects it.
CollectionSlot FindCollectionSlot(const CollectionLine* lines, int count, int tag);

// Whether a line whose positions hold these caught tags (0 while empty) is complete. A claimed line
// is not marked again; the caller checks that.
bool CollectionLineFilled(const int32_t (&caughtTags)[kCollectionPositions]);

}  // namespace rules
