// The collection store: the book layout and line rewards from "RewardResInfo.xml" and the player's lines in "data2".
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "Common/RecordFile.h"

// One position of the book layout.
struct REWARD_IMGDAGA {
    int32_t line;
    int32_t tag;       // the collection tag that fills this position
    int32_t pos;       // 0 to 4
    char namelv[64];   // sprite-frame name shown once filled; zero-terminated
};

// The layout of one line, indexed by position; undefined positions are all zero.
struct REWARD_LAYERDATA {
    REWARD_IMGDAGA data[5];
};

// The reward of one line; the "none" value is line -1, type -1, number 0, empty names.
struct REWARD_LINEDATA {
    int32_t line = -1;
    int32_t type = -1;  // 1 gold, 2 tickets, 3 gloves
    int32_t number = 0;
    std::string imgnamenormal;
    std::string imgnameselect;
    std::string imgnameenable;
    std::string imgnamegot;
};

// The player's progress on one line; also its 48-byte file form (the previous layout omits `line`).
struct RewardData {
    uint8_t claimed;
    uint8_t complete;
    uint8_t padding[2];
    int32_t caughtTags[5];    // the tag that filled each position, 0 while empty
    int32_t positionTags[5];  // the tag each position expects, copied from the layout
    int32_t line;
};
static_assert(sizeof(RewardData) == 48, "RewardData is a file layout");

// Used on the main thread only. Setters change memory only; callers Save after a change.
class RewardInfo {
public:
    static constexpr size_t kCheckSize = 4096;
    static constexpr size_t kOldRecordSize = 44;
    static constexpr int kOldLineCount = 7;
    static constexpr size_t kPathSize = 256;

    // The process-wide store, created on first use (reading the layout) and never destroyed.
    static RewardInfo* GetRewardInfo();

    // A store of its own whose layout is read from xmlPath (the game's store reads the writable
    // directory's "RewardResInfo.xml"); tests build fresh stores to stand for a fresh process.
    explicit RewardInfo(const std::string& xmlPath);

    // Stores the file path (process-wide). False, and the path left as it was, for a path over 255 bytes.
    static bool SetFileNameFullPath(const char* path);
    static const char* GetFileNameFullPath();

    // Reads the file in either layout, then makes sure every layout line has a record; the loaded flag.
    bool Load();
    bool LoadNew();
    bool LoadOld();
    // Writes the file in the current layout, atomically; false when it could not be written (the
    // failure is logged once until a save succeeds again). The first save after a load that failed its
    // check keeps that file as "data2.broken" before replacing it.
    bool Save();
    bool IsLoaded() const { return m_loaded; }

    void AddNiqiu(int tag);
    bool GetIsGot(int line) const;
    void SetGot(int line);
    bool GetIsFinish(int line) const;
    int GetNiqiuData(int line, int pos) const;
    // The picture of the first layout position with that tag; nullptr when none. Valid while the store lives.
    const char* GetImgNameByTag(int tag) const;
    REWARD_LINEDATA GetLineData(int line) const;
    int GetRewardCount() const { return static_cast<int>(m_records.size()); }

    void LoadXmlData(const std::string& xmlPath);
    void AddResData(const REWARD_IMGDAGA& item);
    void InitResetData();

    const std::map<int, RewardData>& GetRecords() const { return m_records; }
    const std::map<int, REWARD_LAYERDATA>& GetLayout() const { return m_layout; }

private:
    static std::string CheckText(const RewardData* records, int count);
    // The check text of lines 0 to count - 1, count being the number of records held, whatever lines
    // they are; a line without a record counts as an all-zero one.
    std::string CheckTextOfRecords() const;
    const RewardData* Record(int line) const;

    bool m_loaded = false;
    std::map<int, RewardData> m_records;
    std::map<int, REWARD_LAYERDATA> m_layout;
    std::map<int, REWARD_LINEDATA> m_lines;
    RecordFile m_file;
};
