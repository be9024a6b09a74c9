// The state of a run as JSON: the profile, the settings and the hub's tables, for checks from outside.
#include "App/GameDump.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>

#include "Data/PublicTool.h"
#include "Data/UserInfo.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

namespace {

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
    std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(v));
    return buf;
}

std::string profileJson() {
    UserInfo* u = UserInfo::GetUserInfo();
    std::ostringstream o;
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
        o << (first ? "" : ",") << "{\"pos\":" << pos << ",\"hand\":" << static_cast<int>(hand) << "}";
        first = false;
    }
    o << "],\"nvrenBoxBonus\":" << h->nvrenBoxBonus;
    o << ",\"betData\":"
      << array(h->betData, 3, [](const BET_DATA(&table)[5]) {
             return array(table, 5, [](const BET_DATA& r) {
                 std::string row = "[";
                 row.append(num(r.beilv)).append(",").append(num(r.minMoney)).append(",").append(num(r.maxMoney));
                 return row.append("]");
             });
         });
    o << ",\"gailvTable\":" << array(h->gailvTable, 6, [](const int32_t(&row)[6]) { return JsonInts(row, 6); });
    o << ",\"putongRange\":"
      << array(h->putongRange, 6, [](const PUTONG_RANGE& r) { return JsonInts(&r.minMoney, 2); });
    o << ",\"teshuRange\":" << array(h->teshuRange, 22, [](const TESHU_RANGE& r) { return JsonInts(&r.minPlay, 3); });
    o << ",\"beiquData\":" << array(h->beiquData, 4, [](const int32_t(&row)[3]) { return JsonInts(row, 3); });
    o << ",\"beiquMoney\":" << array(h->beiquMoney, 4, [](const int32_t(&row)[4]) { return JsonInts(row, 4); });
    o << ",\"shoutaoGailv\":" << JsonInts(h->shoutaoGailv, 6) << ",\"spareTable\":" << JsonInts(h->spareTable, 6)
      << ",\"paidaGailv\":" << JsonInts(h->paidaGailv, 3) << ",\"coinBase\":" << JsonInts(h->coinBase, 5)
      << ",\"coinJiaCheng\":" << array(h->coinJiaCheng, 5, [](float f) { return num(f); });
    o << ",\"niqiuTable\":" << array(h->niqiuTable, 4, [](const NIQIU_DATA(&zone)[35]) {
        return array(zone, 35, [](const NIQIU_DATA& e) { return JsonInts(&e.picture, 2); });
    });
    o << ",\"niqiuGold\":" << JsonInts(h->niqiuGold, 6) << ",\"niqiuGoldGailv\":" << JsonInts(h->niqiuGoldGailv, 6)
      << ",\"niqiuCD\":" << JsonInts(h->niqiuCD, 3);
    o << ",\"boxGailv\":{";
    first = true;
    for (const auto& [zone, entries] : h->boxGailv) {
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
    o << "],\"newPlayerConfig\":"
      << array(h->newPlayerConfig, 6, [](const NEWPLAYERGAILVCONFIG_DATA& e) { return JsonInts(&e.niqiuId, 3); });
    // The timer thread adds to the counters: copy them under their lock.
    TONGJI_DATA t;
    TONGJI_SAVED_COUNT s;
    {
        std::lock_guard<std::mutex> lock(PublicTool::Tongjimutex);
        t = h->tongjiData;
        s = h->savedCount;
    }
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
        if (name == "profile" || name == "settings" || name == "hub" || !fn) continue;
        out.append(",").append(JsonString(name)).append(":").append(fn());
    }
    return out + "}\n";
}

bool WriteGameDump(const std::string& path) {
    std::string json = GameDumpJson();
    return eng::FileUtils::writeFileAtomically(path, json.data(), json.size());
}

std::string JsonInts(const int32_t* v, int n) {
    return array(v, n, [](int32_t x) { return num(x); });
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}
