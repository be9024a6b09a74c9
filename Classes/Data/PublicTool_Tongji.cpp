// The play statistics: the "Tongji" file, the timer's counters, the upload text and the upload.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "Common/ConfigDefaults.h"
#include "Common/HostBridge.h"
#include "Common/InputParse.h"
#include "Common/RecordFile.h"
#include "Data/PublicTool.h"
#include "Data/UserInfo.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"

namespace {

// Keeps the play counters in memory, mirrors them to a fixed-size file and turns them into the
// text that is uploaded. Tongjimutex guards tongjiData, savedCount and the file, and each change
// made here is written under the same lock. GetTongjiText formats a copy of the counters and uses
// up the list of rounds, and PostTongjiText sends a finished text.
constexpr size_t kTongjiFileSize = sizeof(TONGJI_DATA) + sizeof(TONGJI_SAVED_COUNT);
// The file is a raw memory image of the two structures, so a changed field changes the file
// layout. This catches a change of total size, but not two fields swapped.
static_assert(kTongjiFileSize == 360, "the statistics file is 360 bytes");
constexpr const char* kStatsPath = "/Mirefin/getData!getData.action";

std::string TongjiFilePath() { return eng::FileUtils::getInstance()->getWritablePath() + "Tongji"; }

// The caller holds Tongjimutex, which guards this too.
RecordFile& TongjiFile() {
    static RecordFile file;
    return file;
}

// The caller holds Tongjimutex. A file that cannot be written is skipped (and logged); the counters stay
// in memory for the next save.
void WriteTongjiFile(const TONGJI_DATA& data, const TONGJI_SAVED_COUNT& saved) {
    unsigned char file[kTongjiFileSize];
    std::memcpy(file, &data, sizeof data);
    // The saved counts follow directly after the data, and LoadTongjiData splits the bytes at the
    // same offset.
    std::memcpy(file + sizeof data, &saved, sizeof saved);
    TongjiFile().Save(TongjiFilePath(), file, sizeof file);
}

void AppendNumber(std::string& text, char before, int value) {
    // The separator goes before the number, so '|' and 5 append "|5".
    text += before;
    text += std::to_string(value);
}

}  // namespace

void PublicTool::SaveTongji() {
    std::lock_guard<std::mutex> lock(Tongjimutex);
    WriteTongjiFile(tongjiData, savedCount);
}

void PublicTool::ChangeAndSaveTongji(const std::function<void(TONGJI_DATA&, TONGJI_SAVED_COUNT&)>& change) {
    std::lock_guard<std::mutex> lock(Tongjimutex);
    // The callback runs with Tongjimutex held, so it must not call SaveTongji or another method
    // that takes the lock: std::mutex is not recursive.
    change(tongjiData, savedCount);
    WriteTongjiFile(tongjiData, savedCount);
}

void PublicTool::AddTimerGoldTongji(int bonus) {
    std::lock_guard<std::mutex> lock(Tongjimutex);
    // Counters wrap rather than overflow after an absurdly long sleep.
    tongjiData.freeGold = static_cast<int32_t>(static_cast<uint32_t>(tongjiData.freeGold) + static_cast<uint32_t>(bonus));
    // The bonus goes into both counters under one lock, so no save can hold one without the other.
    savedCount.timerGold = static_cast<int32_t>(static_cast<uint32_t>(savedCount.timerGold) + static_cast<uint32_t>(bonus));
    WriteTongjiFile(tongjiData, savedCount);
}

void PublicTool::LoadTongjiData() {
    std::vector<unsigned char> file;
    std::lock_guard<std::mutex> lock(Tongjimutex);
    if (inputparse::ReadFilePrefix(TongjiFilePath(), kTongjiFileSize, file)) {
        // A file shorter than the full size leaves the rest of this buffer zero, so the counters
        // it lacks load as 0. The read limit keeps a longer file from overrunning it.
        unsigned char bytes[kTongjiFileSize] = {};
        if (!file.empty()) std::memcpy(bytes, file.data(), file.size());
        std::memcpy(&tongjiData, bytes, sizeof tongjiData);
        std::memcpy(&savedCount, bytes + sizeof tongjiData, sizeof savedCount);
    } else {
        // With no readable file only the device identifier is set; the counters keep the values
        // they have.
        std::memset(tongjiData.deviceId, 0, sizeof tongjiData.deviceId);
        std::string id = getDeviceId();
        // A long identifier is cut to leave room for its terminator.
        std::memcpy(tongjiData.deviceId, id.data(), std::min(id.size(), sizeof tongjiData.deviceId - 1));
    }
    // The identifier is read up to its terminator; a foreign file may lack one.
    tongjiData.deviceId[sizeof tongjiData.deviceId - 1] = '\0';
}

void PublicTool::ResetPart2Child() { std::memset(&part2Child, 0, sizeof part2Child); }

// Each call empties part2List at the end, so a second call no longer carries the same rounds. A
// caller that may need to send them again has to keep the returned text.
std::string PublicTool::GetTongjiText(int eventCode, const std::string& platform, const std::string& language) {
    TONGJI_DATA data;
    TONGJI_SAVED_COUNT saved;
    {
        // The lock covers only the copying, so the counters belong to one moment and formatting
        // does not hold up other threads.
        std::lock_guard<std::mutex> lock(Tongjimutex);
        data = tongjiData;
        saved = savedCount;
    }
    std::string text = "text=";
    text += '|';
    text += platform;
    text += '|';
    text += language;
    AppendNumber(text, '|', eventCode);
    text += '|';
    text.append(data.deviceId, strnlen(data.deviceId, sizeof data.deviceId));

    const int gold = UserInfo::GetUserInfo()->GetMoney();
    // Values are told apart by position alone, so the order here and in tail is part of the
    // format.
    const int head[] = {data.freeGold, data.roundsWon, data.roundsLost, gold};
    for (int v : head) AppendNumber(text, '|', v);
    for (int v : data.catchByCoin) AppendNumber(text, '|', v);
    for (int v : data.catchByKind) AppendNumber(text, '|', v);
    for (int v : data.reserved) AppendNumber(text, '|', v);
    const int tail[] = {saved.reservedA,          saved.giftGold,           saved.timerGold,
                        saved.reservedB,          saved.winGold,            saved.rewardGold,
                        sessionCount.giftClaims,  sessionCount.roundsStarted, sessionCount.whackGames,
                        sessionCount.rewardClaims};
    for (int v : tail) AppendNumber(text, '|', v);
    text += '|';

    for (const TONGJI_PART2_DATA& r : part2List) {
        // A round opens with '@' and its fields are split by ','. Round 2 with 100 gold before and
        // a stake of 10 begins "@2,100,10".
        AppendNumber(text, '@', r.roundNo);
        const int fields[] = {r.moneyBefore, r.stake, r.coins, r.caught, r.wonGold, r.coinValue};
        for (int v : fields) AppendNumber(text, ',', v);
        text += ',';
        // Each gold value is closed by '#', the last one too: 5 and 0 become "5#0#".
        for (int v : r.caughtGold) text += std::to_string(v) + '#';
        text += ',';
        for (int v : r.missedGold) text += std::to_string(v) + '#';
    }
    part2List.clear();
    return text;
}

void PublicTool::PostTongjiText(const std::string& text) {
    const std::string base = ServerBase(ConfigDefaults::kStatsServer);
    auto* request = new eng::HttpRequest();
    request->setUrl(base + kStatsPath);
    request->setRequestType(eng::HttpRequest::Type::POST);
    request->setRequestData(text.data(), text.size());
    request->setTag("POST-TJ");
    eng::HttpClient::getInstance()->send(request);
    request->release();
}

std::string PublicTool::TongjiLanguage() {
    const char* locale = nullptr;
    // The variables are tried in the usual POSIX order of precedence, and an empty one counts as
    // unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) {
            locale = v;
            break;
        }
    }
    if (!locale) return "";
    std::string_view code(locale);
    // Cuts "en_US.UTF-8" down to "en". A name without these separators stays whole, because substr
    // accepts npos as the length.
    code = code.substr(0, code.find_first_of("_.@"));
    static constexpr std::pair<std::string_view, const char*> kNames[] = {
        {"en", "English"}, {"zh", "Chinese"}, {"fr", "French"}, {"it", "Italian"},
        {"de", "German"},  {"es", "Spanish"}, {"ru", "Russian"},
    };
    for (const auto& [prefix, name] : kNames) {
        if (code == prefix) return name;
    }
    // Locales such as "C" and languages outside the table give an empty name.
    return "";
}
