// The player luck record: new-player stage and table, missed count, current hand and player id, as its 292-byte block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One entry of the new-player table. A lookup that finds no entry answers -1 in every field.
struct NEWPLAYER_RAND_DATA {
    int32_t kind;         // NIQIUID this entry counts
    int32_t shown;        // judged showings of this kind
    int32_t caught;       // how many of those were caught
    int32_t shownRound;   // picks for the current round
    int32_t caughtRound;  // how many of those picks are to be catchable
};

// The record is held exactly as its file block (little-endian on every supported target); setters
// change memory only.
class PayData {
public:
    static constexpr size_t kSize = 292;
    static constexpr size_t kUserIdSize = 64;
    static constexpr int kTableSize = 6;

    // All zero, then the six table entries of kinds 1 to 6. The player id and the stage are set by the store.
    PayData();

    // Every byte zero: no entry has a kind afterwards.
    void Clear();

    void ToBlock(unsigned char out[kSize]) const;
    void FromBlock(const unsigned char in[kSize]);

    // The check text: hand, missed count, player id, the table read as text, stage.
    std::string CheckText() const;

    // The missed count, held split as (value >> 2, value & 3).
    int GetFailedCount() const;
    void SetFailedCount(int v);
    int32_t GetFailedHigh() const { return m_rec.failedHigh; }
    int32_t GetFailedLow() const { return m_rec.failedLow; }

    int GetNowManHand() const { return m_rec.nowManHand; }
    void SetNowManHand(int hand) { m_rec.nowManHand = hand; }
    int GetNewPlayer() const { return m_rec.newPlayer; }
    void SetNewPlayer(int stage) { m_rec.newPlayer = stage; }

    // The player id (the field's text up to its first zero byte, at most 64 bytes).
    std::string GetUserId() const;
    // Copies the hub's player id into the zeroed field.
    void SetUserId();
    void SetUserId(const char* text);

    // The table's bytes viewed as text (up to the first zero byte, never past the table).
    std::string getNewPlayerString() const;

    // second true plans the current round (first: count a pick, catchable when third; first false
    // clears the round counters); second false records a judged grab (first: caught). Kinds that are
    // negative or not in the table change nothing.
    void SetNewPlayerRand(int kind, bool first, bool second, bool third);
    NEWPLAYER_RAND_DATA GetNewPlayerRandWithIndex(int kind) const;
    void ResetDisplay();
    // Table entry i (0..5) as held, whatever its kind.
    const NEWPLAYER_RAND_DATA& TableEntry(int i) const { return m_rec.table[i]; }

private:
    NEWPLAYER_RAND_DATA* Find(int kind);

    struct Record {
        int32_t reserved0[4];
        int32_t failedHigh;
        int32_t failedLow;
        int32_t reserved1[2];
        int32_t nowManHand;
        int32_t reserved2;
        int32_t newPlayer;
        char reserved3[64];
        char userId[kUserIdSize];
        NEWPLAYER_RAND_DATA table[kTableSize];
    };
    static_assert(sizeof(Record) == kSize, "PayData is a file layout");

    Record m_rec;
};
