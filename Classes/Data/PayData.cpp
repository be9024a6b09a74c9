// The player luck record's block, its split missed count and the new-player table.
#include "Data/PayData.h"

#include <cstdio>
#include <cstring>

#include "Data/PublicTool.h"
#include "Rules/NewPlayer.h"

// Holds the luck record in memory in the exact layout of its file block, so moving it to and from
// bytes is a plain copy. The check text is derived from the fields; the store saves it beside the
// block and compares it on load. Table entries are found by kind, not position, so after Clear no
// lookup succeeds until a block with kinds is read in.
PayData::PayData() {
    Clear();
    for (int i = 0; i < kTableSize; ++i) m_rec.table[i].kind = i + 1;
}

void PayData::Clear() { std::memset(&m_rec, 0, sizeof m_rec); }

void PayData::ToBlock(unsigned char out[kSize]) const { std::memcpy(out, &m_rec, kSize); }

void PayData::FromBlock(const unsigned char in[kSize]) { std::memcpy(&m_rec, in, kSize); }

int PayData::GetFailedCount() const {
    return static_cast<int>((static_cast<uint32_t>(m_rec.failedHigh) << 2) | static_cast<uint32_t>(m_rec.failedLow));
}

void PayData::SetFailedCount(int v) {
    // 7 is held as 1 and 3, and (1 << 2) | 3 gives 7 again; -1 is held as -1 and 3 and also comes
    // back as -1.
    m_rec.failedHigh = v >> 2;
    m_rec.failedLow = v & 3;
}

std::string PayData::GetUserId() const {
    // A loaded block may lack the terminator; the text never runs past the field.
    return std::string(m_rec.userId, strnlen(m_rec.userId, sizeof m_rec.userId));
}

void PayData::SetUserId() { SetUserId(PublicTool::sharedPublicTool()->getUserId()); }

void PayData::SetUserId(const char* text) {
    // Zeroing first removes the tail of a longer old id and, with at most 63 characters copied,
    // keeps a terminator; null leaves the id empty.
    std::memset(m_rec.userId, 0, sizeof m_rec.userId);
    if (text) std::strncpy(m_rec.userId, text, sizeof m_rec.userId - 1);
}

std::string PayData::getNewPlayerString() const {
    const char* bytes = reinterpret_cast<const char*>(m_rec.table);
    return std::string(bytes, strnlen(bytes, sizeof m_rec.table));
}

std::string PayData::CheckText() const {
    char head[32];
    // The parts join without separators: hand 1 with 23 missed gives "123". Changing their order
    // or format makes saved files fail their check.
    std::snprintf(head, sizeof head, "%d%d", m_rec.nowManHand, GetFailedCount());
    std::string text = head;
    text += GetUserId();
    text += getNewPlayerString();
    text += std::to_string(m_rec.newPlayer);
    return text;
}

NEWPLAYER_RAND_DATA* PayData::Find(int kind) {
    // Kind 0 means no kind, so an all-zero table holds no entry.
    if (kind <= 0) return nullptr;
    for (NEWPLAYER_RAND_DATA& entry : m_rec.table) {
        if (entry.kind == kind) return &entry;
    }
    return nullptr;
}

void PayData::SetNewPlayerRand(int kind, bool first, bool second, bool third) {
    NEWPLAYER_RAND_DATA* entry = Find(kind);
    if (!entry) return;
    // The rule updates a copy of the four counters, so the entry's kind stays as it was.
    rules::NewPlayerTally tally{entry->shown, entry->caught, entry->shownRound, entry->caughtRound};
    rules::TallyNewPlayerRand(tally, first, second, third);
    entry->shown = tally.shown;
    entry->caught = tally.caught;
    entry->shownRound = tally.shownRound;
    entry->caughtRound = tally.caughtRound;
}

NEWPLAYER_RAND_DATA PayData::GetNewPlayerRandWithIndex(int kind) const {
    const NEWPLAYER_RAND_DATA* entry = const_cast<PayData*>(this)->Find(kind);
    if (!entry) return {-1, -1, -1, -1, -1};
    return *entry;
}

void PayData::ResetDisplay() {
    for (NEWPLAYER_RAND_DATA& entry : m_rec.table) {
        entry.shownRound = 0;
        entry.caughtRound = 0;
    }
}
