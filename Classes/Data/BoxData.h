// Record types of the treasure-box tables: the items and the per-zone odds entries.
#pragma once

#include <string>

// One treasure-box item, keyed by its tag.
struct BOX_DATA_XML {
    int tag = -1;
    int index = 0;   // collection tag added by a collection item
    int type = 0;    // 1 gold, 2 exchange tickets, 3 gloves, 4 a loach for the collection book
    int number = 0;  // how much gold, how many tickets or gloves
    std::string imgname;
};

// One odds entry of a zone: the item it gives and its odds in 1/100000 of the chest's draw.
struct BOX_DATA_GAILV {
    int tag = 0;
    int gailv = 0;
};
