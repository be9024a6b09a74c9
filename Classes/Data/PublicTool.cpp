// The game hub: construction with the default tables, the launch loads and the shared services.
#include "Data/PublicTool.h"

#include <sys/time.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "App/ConfigDefaults.h"
#include "App/HostBridge.h"
#include "Common/CopyFileTool.h"
#include "Common/CryptoUtil.h"
#include "Common/RecordFile.h"
#include "Common/Scramble.h"
#include "Data/GailvDefaults.h"
#include "Data/PayInfo.h"
#include "Data/RecordDump.h"
#include "Data/RewardInfo.h"
#include "Data/UserInfo.h"
#include "engine/platform/Config.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"

std::mutex PublicTool::Tongjimutex;

namespace {

// The default random source: a generator seeded once from the system's entropy (main thread use).
std::mt19937& generator() {
    static std::mt19937 gen{std::random_device{}()};
    return gen;
}

std::function<uint32_t()>& source() {
    static std::function<uint32_t()> fn;
    return fn;
}

}  // namespace

PublicTool* PublicTool::sharedPublicTool() {
    static PublicTool* hub = new PublicTool();
    return hub;
}

PublicTool::PublicTool() {
    // 1. Everything empty or zero.
    std::memset(&tongjiData, 0, sizeof tongjiData);
    std::memset(&sessionCount, 0, sizeof sessionCount);
    std::memset(&savedCount, 0, sizeof savedCount);
    std::memset(&part2Child, 0, sizeof part2Child);
    nowBeiqu = BEIQU_XINSHOU;
    std::memset(betData, 0, sizeof betData);
    std::memset(gailvTable, 0, sizeof gailvTable);
    std::memset(putongRange, 0, sizeof putongRange);
    std::memset(teshuRange, 0, sizeof teshuRange);
    std::memset(beiquData, 0, sizeof beiquData);
    std::memset(beiquMoney, 0, sizeof beiquMoney);
    std::memset(shoutaoGailv, 0, sizeof shoutaoGailv);
    std::memset(spareTable, 0, sizeof spareTable);
    std::memset(paidaGailv, 0, sizeof paidaGailv);
    std::memset(coinBase, 0, sizeof coinBase);
    std::memset(coinJiaCheng, 0, sizeof coinJiaCheng);
    std::memset(niqiuTable, 0, sizeof niqiuTable);
    std::memset(niqiuGold, 0, sizeof niqiuGold);
    std::memset(niqiuGoldGailv, 0, sizeof niqiuGoldGailv);
    std::memset(niqiuCD, 0, sizeof niqiuCD);
    std::memset(newPlayerConfig, 0, sizeof newPlayerConfig);
    nvrenBoxBonus = 0;

    // Saves interrupted in an earlier run may have left temporary files beside the records.
    RemoveStaleTemporaryFiles(eng::FileUtils::getInstance()->getWritablePath());

    // 2. The package files the hub reads, copied once.
    CopyFileTool::Getinstance()->CopyDataToWritePath("BoxItem.xml");
    CopyFileTool::Getinstance()->CopyDataToWritePath("GLData.data");

    // 3. Default tables; 4. the normal hand.
    WriteDefaultTables();
    handTable[0] = SHOUTYPE_NORMAL;

    // 5. The shared HTTP client counts its time-outs in seconds.
    eng::HttpClient::getInstance()->setTimeoutForConnect(6000);
    eng::HttpClient::getInstance()->setTimeoutForRead(6000);

    // 6. treasure-box table: LoadBoxData(); statistics: LoadTongjiData(); odds configuration: LoadGlData().
    LoadBoxData();
    LoadTongjiData();
    LoadGlData();

    // 7. odds configuration: GetData("GET-Gailvdata").
    GetData("GET-Gailvdata");

    // 8. The host keeps its banner off.
    setAdBanned(true);
}

// The built-in tables are the odds model's defaults, the same the packaged odds file is written from.
void PublicTool::WriteDefaultTables() {
    static_assert(sizeof gailvTable == sizeof gailv::kGailvTable && sizeof putongRange == sizeof gailv::kPutongRange &&
                  sizeof teshuRange == sizeof gailv::kTeshuRange && sizeof betData == sizeof gailv::kBetData &&
                  sizeof beiquData == sizeof gailv::kBeiquData && sizeof beiquMoney == sizeof gailv::kBeiquMoney &&
                  sizeof shoutaoGailv == sizeof gailv::kShoutaoGailv && sizeof spareTable == sizeof gailv::kSpareTable &&
                  sizeof paidaGailv == sizeof gailv::kPaidaGailv && sizeof coinBase == sizeof gailv::kCoinBase &&
                  sizeof coinJiaCheng == sizeof gailv::kCoinJiaCheng && sizeof niqiuGold == sizeof gailv::kNiqiuGold &&
                  sizeof niqiuGoldGailv == sizeof gailv::kNiqiuGoldGailv && sizeof niqiuCD == sizeof gailv::kNiqiuCD,
                  "the hub's tables have the layout of the defaults");
    std::memcpy(gailvTable, gailv::kGailvTable, sizeof gailvTable);
    std::memcpy(putongRange, gailv::kPutongRange, sizeof putongRange);
    std::memcpy(teshuRange, gailv::kTeshuRange, sizeof teshuRange);
    std::memcpy(betData, gailv::kBetData, sizeof betData);
    std::memcpy(beiquData, gailv::kBeiquData, sizeof beiquData);
    std::memcpy(beiquMoney, gailv::kBeiquMoney, sizeof beiquMoney);
    std::memcpy(shoutaoGailv, gailv::kShoutaoGailv, sizeof shoutaoGailv);
    std::memcpy(spareTable, gailv::kSpareTable, sizeof spareTable);
    std::memcpy(paidaGailv, gailv::kPaidaGailv, sizeof paidaGailv);
    std::memcpy(coinBase, gailv::kCoinBase, sizeof coinBase);
    std::memcpy(coinJiaCheng, gailv::kCoinJiaCheng, sizeof coinJiaCheng);
    for (int zone = 0; zone < gailv::kZoneCount; ++zone) {
        for (int i = 0; i < gailv::kNiqiuTableSize; ++i) {
            niqiuTable[zone][i] = NIQIU_DATA{gailv::defaultNiqiuPicture(i), gailv::kDefaultNiqiuThreshold};
        }
    }
    std::memcpy(niqiuGold, gailv::kNiqiuGold, sizeof niqiuGold);
    std::memcpy(niqiuGoldGailv, gailv::kNiqiuGoldGailv, sizeof niqiuGoldGailv);
    std::memcpy(niqiuCD, gailv::kNiqiuCD, sizeof niqiuCD);
    nvrenBoxBonus = gailv::kNvrenBoxBonus;
}

void PublicTool::RemoveStaleTemporaryFiles(const std::string& dir) {
    RecordFile::RemoveStaleTemporaries(dir, {"data1", "data2", "data4", "Tongji", "BoxItem.xml", "GLData.data",
                                             "LevName.xml", "RewardResInfo.xml"});
}

void PublicTool::GameDataInit() {
    CopyFileTool::Getinstance()->CopyDataToWritePath("LevName.xml");
    CopyFileTool::Getinstance()->CopyDataToWritePath("RewardResInfo.xml");
    std::string dir = eng::FileUtils::getInstance()->getWritablePath();

    UserInfo::SetFileNameFullPath((dir + "data1").c_str());
    UserInfo::GetUserInfo()->Load();
    // The collection record ("%sdata2") and then the luck record ("%sdata4") load here.
    RewardInfo::SetFileNameFullPath((dir + "data2").c_str());
    RewardInfo::GetRewardInfo()->Load();
    PayInfo::SetFileNameFullPath((dir + "data4").c_str());
    PayInfo::GetPayInfo()->Load();
    RegisterRecordDumps();

    setHandValue(SHOUTYPE_NVREN);
    setHandValue(SHOUTYPE_LAOREN);
}

int PublicTool::random(int n) {
    if (n <= 0) return 0;
    uint32_t value = source() ? source()() : generator()();
    return static_cast<int>(value % static_cast<uint32_t>(n));
}

int PublicTool::RandomPercentage() { return random(100); }

void PublicTool::setRandomSource(std::function<uint32_t()> fn) { source() = std::move(fn); }

void PublicTool::seedRandom(uint32_t seed) { generator().seed(seed); }

void PublicTool::InitRandomSeed() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    long ms = tv.tv_sec * 1000L + tv.tv_usec / 1000L;
    srand48(ms);
}

const char* PublicTool::getHandString(SHOUTYPE kind) {
    switch (kind) {
        case SHOUTYPE_LAOREN: return "laoren";
        case SHOUTYPE_NVREN: return "nvren";
        default: return "normal";
    }
}

void PublicTool::setHandValue(SHOUTYPE kind) {
    for (const auto& entry : handTable) {
        if (entry.second == kind) return;
    }
    handTable[static_cast<int32_t>(handTable.size())] = kind;
}

void PublicTool::AddUserMoney(int amount) { UserInfo::GetUserInfo()->AddMoneyAndSave(amount); }

const char* PublicTool::getUserId() {
    const std::string def(ConfigDefaults::defaultFor(ConfigDefaults::kIdSalt));
    std::string text = eng::Config::getInstance()->getString(std::string(ConfigDefaults::kIdSalt), def);
    text += ::getDeviceId();
    char out[33] = {};
    checkMD5(text.c_str(), out);
    m_userId = out;
    return m_userId.c_str();
}

void PublicTool::checkMD5(const char* text, char* out) {
    if (text == nullptr || out == nullptr) return;
    CryptoUtil::MD5(text, static_cast<int>(std::strlen(text)), out);
}

std::string PublicTool::intToString(int value) { return std::to_string(value); }

std::string PublicTool::ServerBase(std::string_view key) {
    std::string base = eng::Config::getInstance()->getString(std::string(key), std::string(ConfigDefaults::defaultFor(key)));
    if (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

int PublicTool::GetCDByType(int kind) const {
    switch (kind) {
        case 4: return niqiuCD[2];
        case 5: return niqiuCD[1];
        case 6: return niqiuCD[0];
        default: return 0;
    }
}

void PublicTool::ShiftData(char* data, int length, bool restore) { Scramble::ShiftData(data, length, restore); }

unsigned long PublicTool::shifter(unsigned long word, bool restore) {
    return Scramble::shifter(static_cast<uint32_t>(word), restore);
}
