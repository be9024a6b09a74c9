// Test helpers for the hub's rule code: temporary directories, the hub on one, the default answer, a main-thread pump.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Data/GailvDefaults.h"
#include "Data/PayInfo.h"
#include "Data/PublicTool.h"
#include "Data/UserInfo.h"
#include "engine/base/Log.h"
#include "engine/platform/Config.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MainThreadQueue.h"

namespace h8 {

// A fresh directory (ending in '/'), removed with everything in it when the test process ends.
inline std::string MakeTempDir() {
    struct Made {
        std::vector<std::string> dirs;
        ~Made() {
            std::error_code ignored;
            for (const std::string& d : dirs) std::filesystem::remove_all(d, ignored);
        }
    };
    static Made made;
    std::string pattern = (std::filesystem::temp_directory_path() / "mirefin-h8-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* dir = mkdtemp(buf.data());
    if (!dir) return std::string();
    made.dirs.push_back(dir);
    return std::string(dir) + "/";
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs what other threads queued for the main thread until done() holds; false after the time-out.
inline bool PumpUntil(const std::function<bool()>& done, double seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        eng::MainThreadQueue::instance().runPending();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// The writable directory every hub test works in; the servers point at a closed port, and the package
// is an empty directory, so the hub starts from its built-in tables.
inline const std::string& WritableDir() {
    static const std::string dir = [] {
        std::string d = MakeTempDir();
        eng::FileUtils::getInstance()->setWritablePath(d);
        eng::FileUtils::getInstance()->setPackagePath(MakeTempDir());
        eng::Config::getInstance()->setOverride("odds_server", "http://127.0.0.1:1");
        eng::Config::getInstance()->setOverride("stats_server", "http://127.0.0.1:1");
        return d;
    }();
    return dir;
}

// The hub, built on the test directory; its own odds request (to the closed port) is answered before
// the first caller goes on, so that answer never lands in a test.
inline PublicTool* Hub() {
    static PublicTool* hub = [] {
        WritableDir();
        eng::LogCapture log;
        PublicTool* h = PublicTool::sharedPublicTool();
        PumpUntil([&] { return log.contains("GET-Gailvdata ------>oked"); }, 5);
        return h;
    }();
    return hub;
}

// The built-in tables as a configuration answer, group by group, then an empty box group per zone,
// the cool-downs and a zero script.
inline std::vector<std::string> DefaultAnswerTokens() {
    using namespace gailv;
    std::vector<std::string> t;
    auto add = [&t](auto v) {
        std::ostringstream s;
        s << v;
        t.push_back(s.str());
    };
    for (auto& row : kGailvTable) for (int v : row) add(v);
    for (auto& r : kPutongRange) for (int v : r) add(v);
    for (auto& r : kTeshuRange) for (int v : r) add(v);
    for (auto& table : kBetData) for (const BetRow& r : table) { add(r.minMoney); add(r.maxMoney); add(r.beilv); }
    for (int v : kShoutaoGailv) add(v);
    for (int v : kPaidaGailv) add(v);
    for (int v : kCoinBase) add(v);
    for (float v : kCoinJiaCheng) add(v);
    for (int zone = 0; zone < kZoneCount; ++zone)
        for (int i = 0; i < kNiqiuTableSize; ++i) { add(defaultNiqiuPicture(i)); add(kDefaultNiqiuThreshold); }
    for (int v : kNiqiuGold) add(v);
    for (int v : kNiqiuGoldGailv) add(v);
    for (auto& z : kBeiquMoney) for (int v : z) add(v);
    for (auto& z : kBeiquData) for (int v : z) add(v);
    for (int v : kSpareTable) add(v);
    add(kNvrenBoxBonus);
    for (int zone = 0; zone < kZoneCount; ++zone) add(0);
    for (int v : kNiqiuCD) add(v);
    for (int i = 0; i < 18; ++i) add(0);
    return t;
}

inline std::string Join(const std::vector<std::string>& tokens, size_t count) {
    std::string text;
    for (size_t i = 0; i < count && i < tokens.size(); ++i) {
        if (i) text += '|';
        text += tokens[i];
    }
    return text;
}

// Puts the hub back on its built-in tables and the first zone, and the player on the given gold and plays.
inline void ResetHub(int gold = 50, int plays = 0) {
    PublicTool* hub = Hub();
    std::vector<std::string> tokens = DefaultAnswerTokens();
    hub->ImportData(Join(tokens, tokens.size()));
    hub->nowBeiqu = 0;
    UserInfo::GetUserInfo()->SetMoney(gold);
    UserInfo::GetUserInfo()->SetPlayCount(plays);
}

}  // namespace h8
