// The luck record and the collection as JSON, for the headless dump.
#pragma once

#include <string>

class PayInfo;
class RewardInfo;

// {"loaded", "newPlayer", "failedCount", "nowManHand", "userId", "table": [{kind, shown, caught, shownRound, caughtRound}]}
std::string LuckRecordJson(const PayInfo& luck);
// {"loaded", "lines": [{line, claimed, complete, caught: [5], tags: [5]}]}
std::string CollectionJson(const RewardInfo& collection);
// Adds both, read from the process-wide stores, to the headless dump as "luck" and "collection".
void RegisterRecordDumps();
