// The luck record store: owns the PayData record and keeps it in "data4" with its check block.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>

#include "Common/RecordFile.h"
#include "Data/PayData.h"
#include "Data/PublicTool.h"

// Setters change memory only; callers Save after a change. Save replaces the file atomically.
// Used on the main thread. Every write of the record, and every read of it by a save or a check text,
// holds PayInfomutex, so a save never catches a setter half-way whichever thread makes it.
// PayInfomutex is not recursive: the locked public functions call unlocked internals.
class PayInfo {
public:
    static constexpr size_t kCheckSize = 4096;
    static constexpr size_t kFileSize = PayData::kSize + kCheckSize;  // 4,388 bytes
    static constexpr size_t kPathSize = 256;

    // The process-wide store, created on first use (after the profile is loaded) and never destroyed.
    static PayInfo* GetPayInfo();

    // A store of its own with a freshly constructed record: the hub's player id, and stage 4 when the
    // profile already has more than 6 plays. The game uses GetPayInfo; tests build fresh stores.
    PayInfo();

    // Stores the file path (process-wide). False, and the path left as it was, for a path over 255 bytes.
    static bool SetFileNameFullPath(const char* path);
    static const char* GetFileNameFullPath();

    // Reads and checks the file; a file that fails its check leaves the all-zero record. Returns the loaded flag.
    bool Load();
    // Writes the whole file under PayInfomutex; false when it could not be written (the old file stays;
    // the failure is logged once until a save succeeds again). The first save after a load that failed
    // its check keeps that file as "data4.broken" before replacing it.
    bool Save();
    bool IsLoaded() const { return m_loaded; }

    int GetFailedCount() const { return m_data.GetFailedCount(); }
    void SetFailedCount(int v) { Change([v](PayData& d) { d.SetFailedCount(v); }); }
    SHOUTYPE GetNowManHand() const { return static_cast<SHOUTYPE>(m_data.GetNowManHand()); }
    void SetNowManHand(SHOUTYPE hand) { Change([hand](PayData& d) { d.SetNowManHand(hand); }); }
    int GetNewPlayer() const { return m_data.GetNewPlayer(); }
    void SetNewPlayer(int stage) { Change([stage](PayData& d) { d.SetNewPlayer(stage); }); }
    void SetNewPlayerRand(int kind, bool first, bool second, bool third) {
        Change([=](PayData& d) { d.SetNewPlayerRand(kind, first, second, third); });
    }
    NEWPLAYER_RAND_DATA GetNewPlayerRandWithIndex(int kind) const { return m_data.GetNewPlayerRandWithIndex(kind); }
    void ResetDisplay() { Change([](PayData& d) { d.ResetDisplay(); }); }
    std::string GetUserId() const { return m_data.GetUserId(); }

    // A copy of the whole record, taken under PayInfomutex.
    PayData GetPayData() const;

    static std::mutex PayInfomutex;

private:
    template <typename F>
    void Change(F&& change) {
        std::lock_guard<std::mutex> lock(PayInfomutex);
        change(m_data);
    }

    PayData m_data;
    bool m_loaded = false;
    RecordFile m_file;
};
