// The hub for rule tests: built once on a temporary directory, reset between tests; its default answer; a pump.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Data/PayInfo.h"
#include "Data/PublicTool.h"
#include "Data/UserInfo.h"
#include "Rules/OddsCodec.h"
#include "engine/base/Log.h"
#include "engine/platform/Config.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MainThreadQueue.h"
#include "support/TempDir.h"

namespace test {

// Runs what other threads queued for the main thread until done() holds; false after the time-out.
inline bool pumpUntil(const std::function<bool()>& done, double seconds = 10) {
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
inline const std::string& writableDir() {
    static const std::string dir = [] {
        std::string d = makeTempDir();
        eng::FileUtils::getInstance()->setWritablePath(d);
        eng::FileUtils::getInstance()->setPackagePath(makeTempDir());
        eng::Config::getInstance()->setOverride("odds_server", "http://127.0.0.1:1");
        eng::Config::getInstance()->setOverride("stats_server", "http://127.0.0.1:1");
        return d;
    }();
    return dir;
}

// The hub, built on the test directory; its own odds request (to the closed port) is answered before
// the first caller goes on, so that answer never lands in a test.
inline PublicTool* hub() {
    static PublicTool* built = [] {
        writableDir();
        eng::LogCapture log;
        PublicTool* h = PublicTool::sharedPublicTool();
        pumpUntil([&] { return log.contains("GET-Gailvdata ------>oked"); }, 5);
        return h;
    }();
    return built;
}

// The built-in tables as a configuration answer, group by group, then an empty box group per zone,
// the cool-downs and a zero script.
inline std::vector<std::string> defaultAnswerTokens() { return rules::AnswerTokens(rules::OddsTables::BuiltIn()); }

// The first count tokens (all there are, if fewer) as an answer text, '|' between them.
inline std::string joinTokens(const std::vector<std::string>& tokens, size_t count) {
    std::string text;
    for (size_t i = 0; i < count && i < tokens.size(); ++i) {
        if (i) text += '|';
        text += tokens[i];
    }
    return text;
}

// Puts the hub back on its built-in tables and the first zone, and the player on the given gold and plays.
inline void resetHub(int gold = 50, int plays = 0) {
    PublicTool* hub = test::hub();
    std::vector<std::string> tokens = defaultAnswerTokens();
    hub->ImportData(joinTokens(tokens, tokens.size()));
    hub->nowBeiqu = 0;
    UserInfo::GetUserInfo()->SetMoney(gold);
    UserInfo::GetUserInfo()->SetPlayCount(plays);
}

}  // namespace test
