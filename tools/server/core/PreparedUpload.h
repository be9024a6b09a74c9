// What is stored of an upload beside its bytes, worked out before it reaches the writer: the parse, the round
// records packed into one value, and their sums, which is all the figures read. The one writer thread then
// only inserts, and a 300-round upload is a few rows, not 300.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/UploadParser.h"

namespace server {

// An upload's rounds at one coin value, summed.
struct RoundSums {
    int64_t coinValue = 0;
    int64_t rounds = 0, staked = 0, won = 0;
    double stakedSquares = 0, wonSquares = 0, products = 0;  // sums of stake², won², stake × won

    bool operator==(const RoundSums&) const = default;
};

// An upload's positions of one gold value, caught and missed.
struct GoldCounts {
    int64_t gold = 0;
    int64_t caught = 0, missed = 0;

    bool operator==(const GoldCounts&) const = default;
};

struct PreparedUpload {
    std::string hash;  // of the body, for the duplicate check
    ParsedUpload parsed;
    std::vector<RoundSums> sums;    // by coin value
    std::vector<GoldCounts> golds;  // by gold value, 0 (no loach) included
    std::string packedRecords;      // PackRoundRecords(parsed.records)
};

PreparedUpload PrepareUpload(const std::string& body);

// Round records as one value: each field zigzag-varint encoded, record after record. Read back with the count
// they were packed with; false (and what was whole before it) for bytes that are not such a packing.
std::string PackRoundRecords(const std::vector<RoundRecord>& records);
bool UnpackRoundRecords(std::string_view packed, size_t count, std::vector<RoundRecord>& records);

}  // namespace server
