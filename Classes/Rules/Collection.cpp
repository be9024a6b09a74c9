// The collection book's slot search and line completion.
#include "Rules/Collection.h"

namespace rules {

CollectionSlot FindCollectionSlot(const CollectionLine* lines, int count, int tag) {
    CollectionSlot slot;
    for (int i = 0; i < count; ++i) {
        for (int pos = 0; pos < kCollectionPositions; ++pos) {
            // Without a break, a later match replaces an earlier one; tag 0 matches the positions
            // that expect none.
            if (lines[i].tags[pos] == tag) slot = {lines[i].line, pos};
        }
    }
    return slot;
}

bool CollectionLineFilled(const int32_t (&caughtTags)[kCollectionPositions]) {
    // One empty position decides; the tags are not compared with the layout's.
    for (int32_t t : caughtTags)
        if (t == 0) return false;
    return true;
}

}  // namespace rules
