// The game's three services on one listener: the odds answer, the time and the statistics upload, at the paths
// the game's client asks for.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "server/Http.h"
#include "server/Ingest.h"
#include "server/Log.h"
#include "server/Storage.h"

namespace server {

inline constexpr const char* kOddsPath = "/Mirefin/chance!getConfig.action";
inline constexpr const char* kTimePath = "/PayServer/TimeServlet";
inline constexpr const char* kStatsPath = "/Mirefin/getData!getData.action";
inline constexpr size_t kMaxOddsQueryBytes = 2048;

// Seconds since 1970 as the services see them.
using Clock = std::function<int64_t()>;
Clock SystemClock(int64_t offsetSeconds = 0);

// The served odds version kept in a file beside the spool: a start without the database serves it.
std::string KeptOddsPath(const std::string& spoolPath);
// Whole or not at all (a temporary file renamed over it, synced); false with the reason.
bool WriteKeptOdds(const std::string& path, const OddsVersion& version, std::string& error);
// Null, with the reason, when there is none or it is not whole (its hash and the answer's checks).
std::optional<OddsVersion> ReadKeptOdds(const std::string& path, std::string& error);

class GameService {
public:
    // keptOdds: the file the served version is kept in, written whenever it changes ("": none).
    GameService(Storage& storage, Ingest& ingest, Clock clock, std::string keptOdds = "", Log log = {});

    // Served until the database gives a version (a start without the database).
    void Seed(OddsVersion version);
    // The latest version, from the database at most once a second, else the one served last.
    std::optional<OddsVersion> Latest();

    void Handle(HttpRequest request, Reply reply);
    // A body refused before it was read whole (too large): counted.
    void RefusedTooLarge(const std::string& peer, uint64_t length);

private:
    HttpResponse Odds(const HttpRequest& request);
    HttpResponse Time(const HttpRequest& request);
    void Stats(HttpRequest request, Reply reply);

    Storage& m_storage;
    Ingest& m_ingest;
    Clock m_clock;
    // The latest version, read again at most once a second: a publish from the command line shows within it.
    std::mutex m_cacheMutex;
    std::optional<OddsVersion> m_cached;
    std::chrono::steady_clock::time_point m_cachedAt;
    std::string m_keptOdds;
    Log m_log;
    int64_t m_keptVersion = 0;  // under m_cacheMutex: the version in m_keptOdds
    std::string m_keptHash;
    bool m_keepFailing = false;
};

// A player identifier as the game makes it: 32 lowercase hexadecimal digits.
bool IsPlayerId(std::string_view text);

}  // namespace server
