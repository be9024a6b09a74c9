// The luck record and the collection as JSON, for the headless dump.
#include "App/RecordDump.h"

#include <sstream>

#include "App/GameDump.h"
#include "Data/PayInfo.h"
#include "Data/RewardInfo.h"

namespace {

// Turns the luck record and the collection into JSON objects and hooks both up to the state dump.
// The two writers take their record by const reference and so work on any instance, while the
// registered functions look up the process-wide ones afresh at each dump.
const char* Bool(bool b) { return b ? "true" : "false"; }

}  // namespace

std::string LuckRecordJson(const PayInfo& luck) {
    const PayData& d = luck.GetPayData();
    std::ostringstream o;
    o << "{\"loaded\":" << Bool(luck.IsLoaded()) << ",\"newPlayer\":" << d.GetNewPlayer()
      << ",\"failedCount\":" << d.GetFailedCount() << ",\"nowManHand\":" << d.GetNowManHand()
      << ",\"userId\":" << JsonString(d.GetUserId()) << ",\"table\":[";
    // Every slot is written, used or not, so an entry's position in the array is its table index.
    for (int i = 0; i < PayData::kTableSize; ++i) {
        const NEWPLAYER_RAND_DATA& e = d.TableEntry(i);
        o << (i ? "," : "") << "{\"kind\":" << e.kind << ",\"shown\":" << e.shown << ",\"caught\":" << e.caught
          << ",\"shownRound\":" << e.shownRound << ",\"caughtRound\":" << e.caughtRound << "}";
    }
    o << "]}";
    return o.str();
}

std::string CollectionJson(const RewardInfo& collection) {
    std::ostringstream o;
    o << "{\"loaded\":" << Bool(collection.IsLoaded()) << ",\"lines\":[";
    bool first = true;
    for (const auto& [line, r] : collection.GetRecords()) {
        // The map's key goes in as "line", because the position in the array says nothing about
        // gaps between the keys.
        o << (first ? "" : ",") << "{\"line\":" << line << ",\"claimed\":" << Bool(r.claimed)
          << ",\"complete\":" << Bool(r.complete) << ",\"caught\":" << JsonInts(r.caughtTags, 5)
          << ",\"tags\":" << JsonInts(r.positionTags, 5) << "}";
        first = false;
    }
    o << "]}";
    return o.str();
}

void RegisterRecordDumps() {
    RegisterDumpSection("luck", [] { return LuckRecordJson(*PayInfo::GetPayInfo()); });
    RegisterDumpSection("collection", [] { return CollectionJson(*RewardInfo::GetRewardInfo()); });
}
