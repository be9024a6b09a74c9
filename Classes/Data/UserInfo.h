// The player profile store: the record and level table of the player, kept in "data1" with its check block.
#pragma once

#include <climits>
#include <cstddef>
#include <mutex>

#include "Common/RecordFile.h"
#include "Data/UserData.h"
#include "Data/UserLevData.h"

// Setters change memory only; Save rewrites the whole file, atomically (the old file or the new one,
// never a torn one). Threads: the main thread uses everything; other threads (the free-gold timer, the
// host's gold credit) change gold only through AddMoneyAndSave. The main thread's gold changes go
// through it too (PublicTool::AddUserMoney): a SetMoney(GetMoney() + x) could overwrite a credit that
// another thread made between the read and the write.
// Every write of the record, and every read of it by a save or a check text, holds Usermutex, so a
// save from another thread never catches a setter half-way; reads of gold hold it too, since other
// threads write it. Usermutex is not recursive: locked public functions call unlocked internals.
class UserInfo {
public:
    static constexpr size_t kFileSize = 4308;    // record block + check block
    static constexpr size_t kCheckSize = 4096;
    static constexpr size_t kOldFileSize = 464;  // the previous release's AES-enciphered layout
    static constexpr size_t kPathSize = 256;     // the path holds at most 255 bytes

    // The process-wide store, created on first use and never destroyed.
    static UserInfo* GetUserInfo();

    // A store of its own with the defaults and the level table read from the writable directory; the game
    // uses GetUserInfo, tests build fresh stores to stand for a fresh process.
    UserInfo();

    // Stores the profile path (process-wide). False, and the path left as it was, for a path over 255 bytes.
    static bool SetFileNameFullPath(const char* path);
    static const char* GetFileNameFullPath();

    // Reads the file, converting a previous-release file first; returns the loaded flag.
    bool Load();
    // Writes the whole file under Usermutex; false when it could not be written (the old file stays; the
    // failure is logged once until a save succeeds again). The first save after a load that failed its
    // check keeps that file as "data1.broken" before replacing it.
    bool Save();
    // Converts a 464-byte previous-release file in place (called by Load, before other threads exist).
    void TransferV26Data();
    bool IsLoaded() const { return m_loaded; }
    // The new-title flag, cleared by the call.
    bool GetAndSetIsNewlvShow();

    // Gold, read and written under Usermutex.
    int GetMoney() const;
    void SetMoney(int v) { Change([v](UserData& d) { d.SetMoney(v); }); }
    // The one locked gold update: under Usermutex, gold = gold + amount (at most cap; a gold already at
    // or above cap is left as it is), then the file is saved. Returns the new gold. Any thread.
    int AddMoneyAndSave(int amount, int cap = INT_MAX);

    int GetLv() const { return m_data.GetLv(); }
    void SetLv(int v) { Change([v](UserData& d) { d.SetLv(v); }); }
    int GetExp() const { return m_data.GetExp(); }
    // Stores the experience, then runs the level-up step once.
    void SetExp(int v);
    int GetJiangjuan() const { return m_data.GetJiangjuan(); }
    void SetJiangjuan(int v) { Change([v](UserData& d) { d.SetJiangjuan(v); }); }
    int GetShoutao() const { return m_data.GetShoutao(); }
    void SetShoutao(int v) { Change([v](UserData& d) { d.SetShoutao(v); }); }
    int GetLowToTwentyCount() const { return m_data.GetLowToTwentyCount(); }
    void SetLowToTwentyCount(int v) { Change([v](UserData& d) { d.SetLowToTwentyCount(v); }); }
    int GetPlayCount() const { return m_data.GetPlayCount(); }
    void SetPlayCount(int v) { Change([v](UserData& d) { d.SetPlayCount(v); }); }
    int GetGotNiqiuCount() const { return m_data.GetGotNiqiuCount(); }
    void SetGotNiqiuCount(int v) { Change([v](UserData& d) { d.SetGotNiqiuCount(v); }); }
    int GetUseMoneyCount() const { return m_data.GetUseMoneyCount(); }
    void SetUseMoneyCount(int v) { Change([v](UserData& d) { d.SetUseMoneyCount(v); }); }
    int GetGotMoneyCount() const { return m_data.GetGotMoneyCount(); }
    void SetGotMoneyCount(int v) { Change([v](UserData& d) { d.SetGotMoneyCount(v); }); }
    int GetDadishuCount() const { return m_data.GetDadishuCount(); }
    void SetDadishuCount(int v) { Change([v](UserData& d) { d.SetDadishuCount(v); }); }
    long GetMoneyTime() const { return m_data.GetMoneyTime(); }
    void SetMoneyTime(long v) { Change([v](UserData& d) { d.SetMoneyTime(v); }); }
    const char* GetName() const { return m_data.GetName(); }
    void SetName(const char* text) { Change([text](UserData& d) { d.SetName(text); }); }
    const char* GetNameLev() const { return m_data.GetNameLev(); }
    void SetNameLev(const char* text) { Change([text](UserData& d) { d.SetNameLev(text); }); }

    // Level operations: the level-up step (plays "Zhuabu-win.wav" on a rise and sets the new-title flag
    // when the title picture changes), the current title picture number (0 when none) and the
    // experience-bar fraction.
    void LvUp();
    int GetLevNameImgIndex() const;
    float GetLevExpFromIndex() const;

    // A copy of the whole record, taken under Usermutex.
    UserData GetUserData() const;
    const UserLevData& GetLevData() const { return m_levData; }

    // Guards the record's gold and the file.
    static std::mutex Usermutex;

private:
    // A setter's change of the record, under Usermutex.
    template <typename F>
    void Change(F&& change) {
        std::lock_guard<std::mutex> lock(Usermutex);
        change(m_data);
    }
    // The caller holds Usermutex.
    bool WriteFileLocked();
    void TransferLocked();
    bool LvUpLocked();  // true on a rise

    UserData m_data;
    UserLevData m_levData;
    bool m_loaded = false;
    bool m_newLvShow = false;
    RecordFile m_file;
};
