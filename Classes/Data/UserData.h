// The player record: gold, level, experience, tickets, gloves and the play counters, as its 212-byte file block.
#pragma once

#include <cstddef>
#include <cstdint>

// The five main counters are never held as plain integers: each is kept as (value >> 2, value & 3) and
// recombined on every read, in memory and in the file alike.
class UserData {
public:
    static constexpr size_t kSize = 212;      // the record block of "data1"
    static constexpr size_t kOldSize = 208;   // the previous release's record: everything before Verno
    static constexpr size_t kTextSize = 64;   // Name and NameLev, zero-terminated
    static constexpr int kVersion = 30;

    // The defaults of a new player: gold 50, level 1, tickets 11, low-gold counter 1, version 30.
    UserData();

    // Every byte zero: gold, level and every counter 0, texts empty, version 0.
    void Clear();

    // The block as stored (before scrambling), and back. Reserved bytes are carried unchanged.
    void ToBlock(unsigned char out[kSize]) const;
    void FromBlock(const unsigned char in[kSize]);

    // The check text: gold, experience, tickets, level, gloves as "%d%d%d%d%d".
    void CheckText(char* out, size_t size) const;

    int GetMoney() const;
    void SetMoney(int v);
    int GetLv() const;
    void SetLv(int v);
    int GetExp() const;
    void SetExp(int v);
    int GetJiangjuan() const;
    void SetJiangjuan(int v);
    int GetShoutao() const;
    void SetShoutao(int v);
    int GetLowToTwentyCount() const;
    void SetLowToTwentyCount(int v);
    int GetPlayCount() const;
    void SetPlayCount(int v);
    int GetGotNiqiuCount() const;
    void SetGotNiqiuCount(int v);
    int GetUseMoneyCount() const;
    void SetUseMoneyCount(int v);
    int GetGotMoneyCount() const;
    void SetGotMoneyCount(int v);
    int GetDadishuCount() const;
    void SetDadishuCount(int v);
    long GetMoneyTime() const;  // server seconds; stored as 32 bits
    void SetMoneyTime(long v);
    const char* GetName() const;
    void SetName(const char* text);  // shorter than 64 bytes; longer text is cut
    const char* GetNameLev() const;
    void SetNameLev(const char* text);
    int GetVerno() const;
    void SetVerno(int v);

    // The split parts of a main counter, as held (tests look at the representation).
    struct Split {
        int32_t high;  // value >> 2, arithmetic
        int32_t low;   // value & 3
    };
    Split GetMoneySplit() const { return m_rec.money; }

private:
    struct Record {  // the file block, field by field (little-endian on every supported target)
        Split money;
        Split lv;
        Split exp;
        Split jiangjuan;
        Split shoutao;
        int32_t lowToTwentyCount;
        int32_t playCount;
        int32_t gotNiqiuCount;
        int32_t useMoneyCount;
        int32_t gotMoneyCount;
        int32_t dadishuCount;
        int32_t moneyTime;
        unsigned char reserved[12];
        char name[kTextSize];
        char nameLev[kTextSize];
        int32_t verno;
    };
    static_assert(sizeof(Record) == kSize, "the record is the 212-byte file block");

    static Split split(int v);
    static int join(Split s);
    static void setText(char* field, const char* text);

    Record m_rec;
};
