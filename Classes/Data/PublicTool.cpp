// The game hub: construction with the default tables, the launch loads and the shared services.
#include "Data/PublicTool.h"

#include <sys/time.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "Common/ConfigDefaults.h"
#include "Common/CopyFileTool.h"
#include "Common/CryptoUtil.h"
#include "Common/HostBridge.h"
#include "Common/RecordFile.h"
#include "Common/Scramble.h"
#include "Data/PayInfo.h"
#include "Data/RewardInfo.h"
#include "Data/UserInfo.h"
#include "Rules/OddsModel.h"
#include "engine/platform/Config.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"

std::mutex PublicTool::Tongjimutex;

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
    // The odds tables start empty (rules::OddsTables), until the defaults below.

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
void PublicTool::WriteDefaultTables() { static_cast<rules::OddsTables&>(*this) = rules::OddsTables::BuiltIn(); }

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

    setHandValue(SHOUTYPE_NVREN);
    setHandValue(SHOUTYPE_LAOREN);
}

// The source is built on the first draw, seeded once from the system's entropy (main thread use).
rules::Rng& PublicTool::rng() {
    static rules::Rng source{std::random_device{}()};
    return source;
}

int PublicTool::random(int n) { return rng().uniform(n); }

int PublicTool::RandomPercentage() { return random(100); }

void PublicTool::setRandomSource(std::function<uint32_t()> fn) { rng().setSource(std::move(fn)); }

void PublicTool::seedRandom(uint32_t seed) { rng().seed(seed); }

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

int PublicTool::GetCDByType(int kind) const { return rules::GetCDByType(*this, kind); }

void PublicTool::ShiftData(char* data, int length, bool restore) { Scramble::ShiftData(data, length, restore); }

unsigned long PublicTool::shifter(unsigned long word, bool restore) {
    return Scramble::shifter(static_cast<uint32_t>(word), restore);
}
