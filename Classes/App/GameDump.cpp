// The state of a run as JSON: the profile, the settings and the hub's tables, for checks from outside.
#include "App/GameDump.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <type_traits>

#include "Data/PublicTool.h"
#include "Rules/OddsLayout.h"
#include "Data/UserInfo.h"
#include "Scene/ScreenState.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

namespace {

// Builds one JSON text from the profile, the settings, the hub and the running screen, plus
// sections that other code registers as functions. Registering only stores the function;
// GameDumpJson calls it, so the values are those of the moment of the dump. The registry is
// created on first use and is a sorted map, so sections come out by name whatever the order of
// registration. It has no lock, so registration and dumps belong on one thread.
std::map<std::string, std::function<std::string()>>& sections() {
    static std::map<std::string, std::function<std::string()>> registered;
    return registered;
}

// Small helpers building JSON arrays of the table types.
template <typename T, typename F>
std::string array(const T* items, int count, F item) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) {
        if (i) out += ",";
        out += item(items[i]);
    }
    return out + "]";
}

std::string num(int v) { return std::to_string(v); }

std::string num(float v) {
    char buf[32];
    // Six significant digits keep the float's rounding noise out of the text: 0.1f prints as 0.1,
    // not 0.100000001.
    std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(v));
    return buf;
}

// A table of the odds tables as JSON: an array for an array, the numbers of a record as an array in
// the odds file's order, a number as itself.
template <typename T>
std::string JsonOfTable(const T& v) {
    // The branches are chosen at compile time and the others are not instantiated, so a plain
    // number never needs to suit VisitNumbers, nor a record num.
    if constexpr (std::is_array_v<T>) {
        std::string out = "[";
        // A length above 1 means an element already follows the bracket, so a comma is due. An
        // int[2][2] holding 1 to 4 becomes [[1,2],[3,4]] through the recursion.
        for (const auto& e : v) out.append(out.size() > 1 ? "," : "").append(JsonOfTable(e));
        return out + "]";
    } else if constexpr (std::is_arithmetic_v<T>) {
        return num(v);
    } else {
        std::string out = "[";
        // The generic parameter lets the type of each number pick its own num overload.
        auto add = [&out](const auto& n) {
            out.append(out.size() > 1 ? "," : "").append(num(n));
            return true;
        };
        rules::VisitNumbers(v, rules::kFileOrder, add);
        return out + "]";
    }
}

std::string profileJson() {
    UserInfo* u = UserInfo::GetUserInfo();
    std::ostringstream o;
    // Booleans are spelled out because a stream would print them as 1 and 0, and the names go
    // through JsonString to be quoted.
    o << "{\"loaded\":" << (u->IsLoaded() ? "true" : "false") << ",\"gold\":" << u->GetMoney()
      << ",\"level\":" << u->GetLv() << ",\"exp\":" << u->GetExp() << ",\"jiangjuan\":" << u->GetJiangjuan()
      << ",\"shoutao\":" << u->GetShoutao() << ",\"lowToTwentyCount\":" << u->GetLowToTwentyCount()
      << ",\"playCount\":" << u->GetPlayCount() << ",\"gotNiqiuCount\":" << u->GetGotNiqiuCount()
      << ",\"useMoneyCount\":" << u->GetUseMoneyCount() << ",\"gotMoneyCount\":" << u->GetGotMoneyCount()
      << ",\"dadishuCount\":" << u->GetDadishuCount() << ",\"moneyTime\":" << u->GetMoneyTime()
      << ",\"name\":" << JsonString(u->GetName()) << ",\"nameLev\":" << JsonString(u->GetNameLev())
      << ",\"verno\":" << u->GetUserData().GetVerno() << ",\"titlePicture\":" << u->GetLevNameImgIndex()
      << ",\"levelFraction\":" << num(u->GetLevExpFromIndex()) << "}";
    return o.str();
}

std::string settingsJson() {
    eng::UserDefault* s = eng::UserDefault::getInstance();
    std::ostringstream o;
    // A setting that was never written shows as the fallback given here, false or 0, and looks the
    // same as one stored with that value.
    o << "{\"_IS_EXISTED\":" << (s->getBoolForKey("_IS_EXISTED", false) ? "true" : "false")
      << ",\"music\":" << (s->getBoolForKey("music", false) ? "true" : "false")
      << ",\"sound\":" << (s->getBoolForKey("sound", false) ? "true" : "false")
      << ",\"OperationType\":" << s->getIntegerForKey("OperationType", 0) << "}";
    return o.str();
}

std::string hubJson() {
    PublicTool* h = PublicTool::sharedPublicTool();
    std::ostringstream o;
    o << "{\"nowBeiqu\":" << h->nowBeiqu << ",\"handTable\":[";
    bool first = true;
    for (const auto& [pos, hand] : h->handTable) {
        // The cast makes the hand print as a number even where its type is an enum or a character.
        o << (first ? "" : ",") << "{\"pos\":" << pos << ",\"hand\":" << static_cast<int>(hand) << "}";
        first = false;
    }
    o << "]";
    // The odds tables by their names, walked as the odds file orders them.
    const rules::OddsTables& tables = *h;
    // Every table writes its comma in front, which works because "handTable" already stands before
    // the first one.
    auto named = [&o](const char* name, const auto& table) {
        o << ",\"" << name << "\":" << JsonOfTable(table);
        return true;
    };
    rules::VisitFixedTables(tables, rules::kFileOrder, named);
    rules::VisitTailTables(tables, named);
    o << ",\"boxGailv\":{";
    first = true;
    for (const auto& [zone, entries] : h->boxGailv) {
        // The zone is quoted because it serves as a member name, which JSON requires to be a
        // string; the entry's key below is a plain value and stays a number.
        o << (first ? "" : ",") << "\"" << zone << "\":[";
        bool firstEntry = true;
        for (const auto& [key, e] : entries) {
            o << (firstEntry ? "" : ",") << "{\"key\":" << key << ",\"tag\":" << e.tag << ",\"gailv\":" << e.gailv << "}";
            firstEntry = false;
        }
        o << "]";
        first = false;
    }
    o << "},\"boxData\":[";
    first = true;
    for (const auto& [tag, item] : h->boxData) {
        o << (first ? "" : ",") << "{\"tag\":" << item.tag << ",\"index\":" << item.index << ",\"type\":" << item.type
          << ",\"number\":" << item.number << ",\"imgname\":" << JsonString(item.imgname) << "}";
        first = false;
    }
    o << "]";
    // The timer thread adds to the counters: copy them under their lock.
    TONGJI_DATA t;
    TONGJI_SAVED_COUNT s;
    {
        // The lock covers just the two copies. The text is built from them afterwards, so a thread
        // adding gold is not held up by the formatting.
        std::lock_guard<std::mutex> lock(PublicTool::Tongjimutex);
        t = h->tongjiData;
        s = h->savedCount;
    }
    // The length is bounded by the array's size, so an id that fills the whole array without a
    // terminating zero is still read within its limits.
    o << ",\"tongji\":{\"deviceId\":" << JsonString(std::string(t.deviceId, strnlen(t.deviceId, sizeof t.deviceId)))
      << ",\"freeGold\":" << t.freeGold << ",\"roundsWon\":" << t.roundsWon << ",\"roundsLost\":" << t.roundsLost
      << ",\"catchByCoin\":" << JsonInts(t.catchByCoin, 4) << ",\"catchByKind\":" << JsonInts(t.catchByKind, 6) << "}";
    o << ",\"savedCount\":{\"giftGold\":" << s.giftGold << ",\"timerGold\":" << s.timerGold << ",\"winGold\":"
      << s.winGold << ",\"rewardGold\":" << s.rewardGold << "}";
    const TONGJI_SESSION_COUNT& c = h->sessionCount;
    o << ",\"sessionCount\":{\"giftClaims\":" << c.giftClaims << ",\"roundsStarted\":" << c.roundsStarted
      << ",\"whackGames\":" << c.whackGames << ",\"rewardClaims\":" << c.rewardClaims << "}";
    o << ",\"part2Waiting\":" << h->part2List.size() << "}";
    return o.str();
}

}  // namespace

void RegisterDumpSection(const std::string& name, std::function<std::string()> json) {
    sections()[name] = std::move(json);
}

std::string GameDumpJson() {
    std::string out = "{\"profile\":";
    out.append(profileJson()).append(",\"settings\":").append(settingsJson()).append(",\"hub\":").append(hubJson());
    for (const auto& [name, fn] : sections()) {
        // A section under one of these names would repeat a member already written, so it is left
        // out, as is a name registered with an empty function.
        if (name == "profile" || name == "settings" || name == "hub" || !fn) continue;
        // The function's text goes in as it is, so it must be a complete JSON value; one malformed
        // section spoils the whole dump.
        out.append(",").append(JsonString(name)).append(":").append(fn());
    }
    // The running screen by name, and its own section under that name.
    ScreenState* screen = RunningScreen();
    // Without a running screen the member is still present, as null.
    out.append(",\"screen\":").append(screen ? JsonString(screen->ScreenName()) : "null");
    if (screen != nullptr) {
        const std::string state = screen->StateJson();
        // A screen named like a member above (the settings screen) keeps its section apart: "settingsScreen".
        std::string key = screen->ScreenName();
        // Registered names count as taken too: with "luck" registered, a screen of that name puts
        // its state under "luckScreen". The "screen" member keeps the unchanged name.
        if (key == "profile" || key == "settings" || key == "hub" || key == "screen" || sections().count(key) != 0)
            key += "Screen";
        // A screen with no state to report appears by name only, since an empty text after the
        // colon would not be JSON.
        if (!state.empty()) out.append(",").append(JsonString(key)).append(":").append(state);
    }
    return out + "}\n";
}

bool WriteGameDump(const std::string& path) {
    // The text is complete before the file is touched, and the local string keeps its bytes alive
    // during the write.
    std::string json = GameDumpJson();
    return eng::FileUtils::writeFileAtomically(path, json.data(), json.size());
}


