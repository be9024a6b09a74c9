// The game hub: every rule table with its defaults, the current zone, the owned hands and the shared services.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Rules/NewPlayer.h"
#include "Rules/OddsTables.h"
#include "Rules/Rng.h"
#include "engine/base/Ref.h"

namespace eng {
class HttpClient;
class HttpResponse;
class Node;
}  // namespace eng

// Loach kind, 1 to 6; 0 means no kind.
using NIQIUID = int32_t;

// Hand kind. The underlying type is fixed so any stored 32-bit value is a valid SHOUTYPE.
enum SHOUTYPE : int32_t {
    SHOUTYPE_NORMAL = 0,
    SHOUTYPE_LAOREN = 1,  // old man's hand
    SHOUTYPE_NVREN = 2,   // woman's hand
};

// Zone.
enum BEIQU : int32_t {
    BEIQU_XINSHOU = 0,   // novice
    BEIQU_ZHONGJI = 1,   // intermediate
    BEIQU_GAOJI = 2,     // advanced
    BEIQU_ZHUANJIA = 3,  // expert
};

// Which value of a zone getBeiquData returns.
enum BEIQU_KEY : int32_t {
    BEIQU_KEY_MINMONEY = 0,  // least gold to enter
    BEIQU_KEY_MAXMONEY = 1,  // most gold to enter
    BEIQU_KEY_COIN = 2,      // coin value: the gold one coin insertion costs
};

// One treasure-box item from "BoxItem.xml".
struct BOX_DATA_XML {
    int32_t tag;
    int32_t index;   // collection tag of a collection item
    int32_t type;    // 1 gold, 2 tickets, 3 gloves, 4 a loach for the collection book
    int32_t number;  // how much gold, how many tickets or gloves
    std::string imgname;
};

// Persistent play statistics; the first 336 bytes of the "Tongji" file.
struct TONGJI_DATA {
    char deviceId[256];
    int32_t freeGold;
    int32_t roundsWon;
    int32_t roundsLost;
    int32_t catchByCoin[4];  // coin values 1, 5, 10, 100
    int32_t catchByKind[6];
    int32_t reserved[7];
};
static_assert(sizeof(TONGJI_DATA) == 336, "TONGJI_DATA is a file layout");

// Statistics counters kept for the running process only.
struct TONGJI_SESSION_COUNT {
    int32_t giftClaims;
    int32_t roundsStarted;
    int32_t whackGames;
    int32_t rewardClaims;
};

// Further persistent statistics counters; the last 24 bytes of the "Tongji" file.
struct TONGJI_SAVED_COUNT {
    int32_t reservedA;
    int32_t giftGold;
    int32_t timerGold;
    int32_t reservedB;
    int32_t winGold;
    int32_t rewardGold;
};
static_assert(sizeof(TONGJI_SAVED_COUNT) == 24, "TONGJI_SAVED_COUNT is a file layout");

// The statistics record of one round.
struct TONGJI_PART2_DATA {
    int32_t moneyBefore;
    int32_t stake;
    int32_t coins;
    int32_t caught;
    int32_t wonGold;
    int32_t coinValue;
    int32_t caughtGold[5];
    int32_t missedGold[5];
    int32_t roundNo;
};

// The odds tables are a base, so their fields keep their names on the hub (hub->gailvTable, ...).
class PublicTool : public eng::Ref, public rules::OddsTables {
public:
    // The hub, constructed on the first call (main thread). Never destroyed.
    static PublicTool* sharedPublicTool();

    // Launch: copies the XML tables and loads the record stores; called once by the launch sequence.
    void GameDataInit();
    // Removes the temporary files that saves killed before their rename left in the writable directory
    // dir: those of the record files and of the package copies, never anything else. Run by the hub's
    // construction, before any of them is read or written.
    static void RemoveStaleTemporaryFiles(const std::string& dir);

    // ---- random numbers ----
    // Uniform 0 to n - 1 from the game's random source; 0 for n <= 0.
    int random(int n);
    // random(100): 0 to 99.
    int RandomPercentage();
    // Seeds the C library's 48-bit generator with the millisecond clock; the game's draws do not use it.
    static void InitRandomSeed();
    // The game's random source: uniform unsigned 32-bit values. Tests replace it for repeatable draws;
    // an empty function restores the self-seeding system source.
    static void setRandomSource(std::function<uint32_t()> source);
    // Makes the default source repeatable from the seed (a scripted run with --seed).
    static void seedRandom(uint32_t seed);
    // The source behind random, for the rules that draw (rules::Rng is passed by reference).
    static rules::Rng& rng();

    // ---- sprite sheets ----
    // Adds name + ".plist" with the texture name + ".png" to the sprite-frame cache.
    void LoadResource(const char* name);
    void LoadResourceToBatchNode(const char* name);
    // Asks the frame cache to drop a frame named "<name>.plist"; the sheet's frames stay cached.
    void RemoveResource(const char* name);

    // ---- hands ----
    // "normal", "laoren" or "nvren"; "normal" for any other value.
    static const char* getHandString(SHOUTYPE kind);
    // Adds the kind under position = the current number of entries, unless already owned.
    void setHandValue(SHOUTYPE kind);

    // ---- gold and player ----
    // Adds to the player's gold and saves the profile, as one locked update (any thread).
    void AddUserMoney(int amount);
    // n = -1 adds one to the luck record's count of loaches that got away, otherwise sets it; saves.
    void setFailedNiqiuNum(int n);
    // The player identifier: MD5 of the salt setting followed by the host's device id, 32 lowercase hex
    // digits. Valid until the next call.
    const char* getUserId();
    // Writes the 32 hex digits of the MD5 of the text into out (no terminator; out holds at least 33 zeroed bytes).
    static void checkMD5(const char* text, char* out);

    // ---- other services ----
    static std::string intToString(int value);
    // The configured base address of a server (a ConfigDefaults key, its built-in value when unset),
    // without one trailing '/'.
    static std::string ServerBase(std::string_view key);
    // The cool-down, in rounds, of kind 4, 5 or 6; 0 for any other kind.
    int GetCDByType(int kind) const;

    // ---- storage scramble of the record files ----
    static void ShiftData(char* data, int length, bool restore);
    static unsigned long shifter(unsigned long word, bool restore);

    // ---- odds model ----
    // Every odds function reads the player's gold and play count at the moment of the call and hands
    // them, with the tables and the current zone, to the rule of the same name (Rules/OddsModel.h).
    // Catch odds are in 1/10000. The base odds of a kind 1..6 from the special or the gold row; 0 otherwise.
    int GetGailv(int kind);
    // 5 when a special condition holds for the play count and gold; -1 otherwise.
    int GetTeshuGailv();
    // The first gold bracket holding the gold, 0 when none.
    int GetPutongGailv();
    int GetShoutaoGailv(int kind);
    int GetPaidaGailv(int pats);
    // The factor table of a coin value 5, 10 or 100 at the current gold; 1.0 for other values.
    float GetBeilvToJilv(int coinValue);
    // The factor of the first of the five rows holding the gold; 1.0 when none.
    float SearchRect(const BET_DATA* table);
    float GetThowCoinJiaCheng(int coins, int caught);
    // Entry index 0..34 of the current zone's appearance table; (0, 0) otherwise.
    NIQIU_DATA GetNiqiu(int index);
    // The appearance weight of the rare pictures 31..35 in the current zone (0..10000).
    int GetNiqiuXiyouGailv();
    int GetNiqiuGold(int kind);
    int GetNiqiuGoldGailv(int kind);
    // Zone -1 is the current zone.
    int getBeiquData(BEIQU_KEY key, int zone = -1);
    int getbeiquMoney(int index);
    // Picks a scripted kind for a new player and records the showing in the luck record (saved).
    NEWPLAYER_PICK getNewPlayerNiqiu();

    // ---- odds configuration ----
    // Reads "GLData.data" from the writable directory over the tables; a short file changes only what it
    // holds, and a table past the rules' bounds (Rules/OddsBounds.h) changes nothing.
    void LoadGlData();
    // Overwrites the tables from a file's bytes, as LoadGlData does.
    void ReadGlData(const unsigned char* data, size_t size);
    // Sends the odds request with the tag; the hub stays retained until its answer is handled.
    void GetData(const char* tag);
    // The answer handler (main thread): logs the tag, imports the configuration or logs the failure.
    void GetDataThreadCallback(eng::HttpClient* client, eng::HttpResponse* response);
    // Applies a "|"-separated configuration answer; text in place of a number gives 0, missing tokens
    // leave the later fields as they are, and a table past the rules' bounds changes nothing. Memory only.
    void ImportData(std::string text);

    // ---- treasure-box table ----
    // Rebuilds boxData from the writable directory's "BoxItem.xml"; empty when the file is missing or broken.
    void LoadBoxData();
    void LoadBoxDataFrom(const std::string& path);
    // A copy of the item; tag -1 with zero fields and an empty picture when there is none.
    BOX_DATA_XML GetBoxDataChildByKey(int tag);
    // The current zone's odds entries: their number, and the tag and odds of entry key (1..n; 0 when none).
    int GetBoxGailvCount();
    int GetBoxTag(int key);
    int GetBoxGailv(int key);

    // ---- statistics ----
    // Writes "Tongji" (statistics then saved counters, 360 bytes), atomically, under Tongjimutex. Any thread.
    // A failed write is logged once until a save succeeds again; the counters stay in memory.
    void SaveTongji();
    // Reads "Tongji"; without one, takes the device identifier from the host and keeps the counters at 0.
    void LoadTongjiData();
    void ResetPart2Child();
    // The free-gold timer's bonus: adds it to freeGold and timerGold and saves, all under Tongjimutex.
    void AddTimerGoldTongji(int bonus);
    // Changes the persistent counters and saves them, all under Tongjimutex: the way for every change
    // of tongjiData and savedCount once the timer thread runs, so that no save catches one half-way.
    void ChangeAndSaveTongji(const std::function<void(TONGJI_DATA&, TONGJI_SAVED_COUNT&)>& change);
    // The upload text for an event code (2 launch, 1 background, 0 foreground), platform and language
    // pieces as given (empty on the desktop / for other languages); empties part2List.
    std::string GetTongjiText(int eventCode, const std::string& platform, const std::string& language);
    // POSTs the text to the statistics server with the tag "POST-TJ"; the answer is ignored.
    void PostTongjiText(const std::string& text);
    // The desktop's language name for the upload ("English", "Chinese", ...; empty for others), from the locale.
    static std::string TongjiLanguage();
    // Guards every write of tongjiData and savedCount and every read of them by a save or the upload
    // text (the free-gold timer adds to them off the main thread).
    static std::mutex Tongjimutex;

    // ---- fields, in declaration order ----
    std::map<int32_t, SHOUTYPE> handTable;  // position 0, 1, 2 -> hand, in the order added
    TONGJI_DATA tongjiData;
    TONGJI_SESSION_COUNT sessionCount;
    TONGJI_SAVED_COUNT savedCount;
    TONGJI_PART2_DATA part2Child;
    std::vector<TONGJI_PART2_DATA> part2List;
    int32_t nowBeiqu;       // BEIQU: the current zone
    // The odds tables (nvrenBoxBonus, betData, gailvTable, ..., boxGailv, niqiuCD, newPlayerConfig)
    // come from rules::OddsTables.
    std::map<int32_t, BOX_DATA_XML> boxData;  // tag -> item

private:
    // The tables read from source replace the hub's when they keep the rules' bounds; else one line is
    // logged and the hub's stay.
    void AdoptOdds(rules::OddsTables&& read, const char* source);
    PublicTool();
    void WriteDefaultTables();

    std::string m_userId;
};
