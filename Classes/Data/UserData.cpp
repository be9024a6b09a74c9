// The player record: gold, level, experience, tickets, gloves and the play counters, as its 212-byte file block.
#include "Data/UserData.h"

#include <bit>
#include <cstdio>
#include <cstring>

// Keeps the player record as one flat struct laid out like the file block, so storing and
// restoring are plain memory copies. The five main counters pass through split on write and join
// on read, while the other numbers are held as plain words. Nothing here locks, scrambles or
// touches a file: the caller does that around ToBlock, FromBlock and CheckText.
static_assert(std::endian::native == std::endian::little, "the record block is copied as little-endian words");

// m_rec has no initial value of its own, so Clear must run before the setters. Gold 50 is then
// held as (12, 2) and tickets 11 as (2, 3).
UserData::UserData() {
    Clear();
    SetMoney(50);
    SetLv(1);
    SetJiangjuan(11);
    SetLowToTwentyCount(1);
    SetVerno(kVersion);
}

void UserData::Clear() { std::memset(&m_rec, 0, sizeof m_rec); }

void UserData::ToBlock(unsigned char out[kSize]) const { std::memcpy(out, &m_rec, kSize); }

void UserData::FromBlock(const unsigned char in[kSize]) {
    std::memcpy(&m_rec, in, kSize);
    // The texts are read as zero-terminated: a record from outside must not run past its field.
    m_rec.name[kTextSize - 1] = '\0';
    m_rec.nameLev[kTextSize - 1] = '\0';
}

void UserData::CheckText(char* out, size_t size) const {
    // The values run together without separators, and their order is part of the file format: a
    // new player gives "5001110", from 50, 0, 11, 1 and 0.
    std::snprintf(out, size, "%d%d%d%d%d", GetMoney(), GetExp(), GetJiangjuan(), GetLv(), GetShoutao());
}

// Negative values survive the round trip: -5 becomes (-2, 3), and join turns that into -8 | 3 =
// -5.
UserData::Split UserData::split(int v) { return Split{v >> 2, v & 3}; }

// Recombined through unsigned arithmetic so that negative values shift without overflow.
int UserData::join(Split s) {
    return static_cast<int>((static_cast<uint32_t>(s.high) << 2) | static_cast<uint32_t>(s.low));
}

void UserData::setText(char* field, const char* text) {
    // The whole field is cleared first so that no tail of a longer earlier text reaches the file;
    // text must therefore not point into the field itself. A null text leaves it empty.
    std::memset(field, 0, kTextSize);
    if (text != nullptr) std::strncpy(field, text, kTextSize - 1);
}

int UserData::GetMoney() const { return join(m_rec.money); }
void UserData::SetMoney(int v) { m_rec.money = split(v); }
int UserData::GetLv() const { return join(m_rec.lv); }
void UserData::SetLv(int v) { m_rec.lv = split(v); }
int UserData::GetExp() const { return join(m_rec.exp); }
void UserData::SetExp(int v) { m_rec.exp = split(v); }
int UserData::GetJiangjuan() const { return join(m_rec.jiangjuan); }
void UserData::SetJiangjuan(int v) { m_rec.jiangjuan = split(v); }
int UserData::GetShoutao() const { return join(m_rec.shoutao); }
void UserData::SetShoutao(int v) { m_rec.shoutao = split(v); }
int UserData::GetLowToTwentyCount() const { return m_rec.lowToTwentyCount; }
void UserData::SetLowToTwentyCount(int v) { m_rec.lowToTwentyCount = v; }
int UserData::GetPlayCount() const { return m_rec.playCount; }
void UserData::SetPlayCount(int v) { m_rec.playCount = v; }
int UserData::GetGotNiqiuCount() const { return m_rec.gotNiqiuCount; }
void UserData::SetGotNiqiuCount(int v) { m_rec.gotNiqiuCount = v; }
int UserData::GetUseMoneyCount() const { return m_rec.useMoneyCount; }
void UserData::SetUseMoneyCount(int v) { m_rec.useMoneyCount = v; }
int UserData::GetGotMoneyCount() const { return m_rec.gotMoneyCount; }
void UserData::SetGotMoneyCount(int v) { m_rec.gotMoneyCount = v; }
int UserData::GetDadishuCount() const { return m_rec.dadishuCount; }
void UserData::SetDadishuCount(int v) { m_rec.dadishuCount = v; }
long UserData::GetMoneyTime() const { return m_rec.moneyTime; }
void UserData::SetMoneyTime(long v) { m_rec.moneyTime = static_cast<int32_t>(v); }
const char* UserData::GetName() const { return m_rec.name; }
void UserData::SetName(const char* text) { setText(m_rec.name, text); }
const char* UserData::GetNameLev() const { return m_rec.nameLev; }
void UserData::SetNameLev(const char* text) { setText(m_rec.nameLev, text); }
int UserData::GetVerno() const { return m_rec.verno; }
void UserData::SetVerno(int v) { m_rec.verno = v; }
