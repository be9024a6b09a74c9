/*
 * Routes a request by its path to the odds answer, the clock or the upload intake, and passes what
 * is to be recorded to Ingest. Odds and time are answered before Handle returns; an upload is
 * parsed on the calling thread, and its reply travels with it into Ingest, which calls it with the
 * status. The cached odds version is shared between calling threads and guarded by m_cacheMutex.
 * Storage and Ingest are held by reference and must outlive the service.
 */
#include "server/GameService.h"

#include <string_view>

namespace server {

namespace {

constexpr auto kCacheFor = std::chrono::seconds(1);

HttpResponse NotAllowed(const char* allow) {
    HttpResponse r = PlainResponse(405, "method not allowed");
    r.headers.emplace_back("Allow", allow);
    return r;
}

bool IsGetOrHead(const HttpRequest& r) { return r.method == "GET" || r.method == "HEAD"; }

// The value of key in a query, as sent: nothing is decoded, the game sends none of it encoded.
std::optional<std::string> QueryValue(std::string_view query, std::string_view key) {
    // For "gameid=8&version=3.0" and key "version", the first pair does not match, its 9
    // characters up to and including "&" are dropped, and the second pair gives "3.0". The first
    // match wins among duplicates; a key without "=" gives an empty string, not nullopt.
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const size_t eq = pair.find('=');
        if (pair.substr(0, eq) == key) return std::string(eq == std::string_view::npos ? "" : pair.substr(eq + 1));
        // The last pair must end the loop here: npos + 1 wraps to 0, so nothing would be removed
        // and the loop would never finish.
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

}  // namespace

Clock SystemClock(int64_t offsetSeconds) {
    return [offsetSeconds] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                   .count() +
               offsetSeconds;
    };
}

bool IsPlayerId(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

GameService::GameService(Storage& storage, Ingest& ingest, Clock clock)
    : m_storage(storage), m_ingest(ingest), m_clock(std::move(clock)) {}

void GameService::Handle(HttpRequest request, Reply reply) {
    const std::string_view target(request.target);
    const std::string_view path = target.substr(0, target.find('?'));
    if (path == kStatsPath) return Stats(std::move(request), std::move(reply));
    HttpResponse response;
    if (path == kOddsPath) {
        response = Odds(request);
    } else if (path == kTimePath) {
        response = Time(request);
    } else {
        response = PlainResponse(404, "not found");
    }
    // Set in one place for odds, time and 404 alike. The body stays in the response, so its length
    // can still be announced for a HEAD.
    response.headOnly = request.method == "HEAD";
    reply(std::move(response));
}

// The lock is held across the storage read, so one thread reads while the others wait for its
// result. The steady clock keeps the age right when the system time is changed. A version cached
// at 10.0 s is reused at 10.4 s and read again from 11.0 s on.
std::optional<OddsVersion> GameService::Latest() {
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    const auto now = std::chrono::steady_clock::now();
    if (!m_cached || now - m_cachedAt >= kCacheFor) {
        // An empty result keeps the version already cached, and the next try comes a second later.
        // With nothing cached yet, each call asks storage again.
        if (std::optional<OddsVersion> latest = m_storage.LatestOdds()) m_cached = std::move(latest);
        m_cachedAt = now;
    }
    return m_cached;
}

HttpResponse GameService::Odds(const HttpRequest& request) {
    if (!IsGetOrHead(request)) return NotAllowed("GET, HEAD");
    const size_t mark = request.target.find('?');
    // The view is made before substr: std::string's own substr would return a temporary and leave
    // query dangling.
    const std::string_view query =
        mark == std::string::npos ? std::string_view() : std::string_view(request.target).substr(mark + 1);
    if (query.size() > kMaxOddsQueryBytes) return PlainResponse(414, "query too long");

    OddsRequestRecord record;
    record.time = m_clock();
    record.peer = request.peer;
    record.gameid = QueryValue(query, "gameid");
    record.versionAsked = QueryValue(query, "version");
    std::optional<std::string> id = QueryValue(query, "macimei");
    if (id && IsPlayerId(*id)) record.macimei = id;  // anything else is served, not counted as a player

    HttpResponse response;
    std::optional<OddsVersion> latest;
    // One game and one client version have tables; any other gets none, and keeps its own.
    if (record.gameid == "8" && record.versionAsked == "3.0") latest = Latest();
    // The values are compared as text and a missing one equals nothing, so version "3" or no
    // version at all ends here too. This 404 is still noted below, unlike the 405 and 414 above.
    if (!latest) {
        response = PlainResponse(404, "no table for this game and version");
    } else {
        response = PlainResponse(200, latest->answer);
        response.headers.emplace_back("Cache-Control", "no-store");
        response.headers.emplace_back("ETag", "\"" + std::to_string(latest->version) + "\"");
        record.versionServed = latest->version;
    }
    record.status = response.status;
    m_ingest.Note(std::move(record));
    return response;
}

HttpResponse GameService::Time(const HttpRequest& request) {
    if (!IsGetOrHead(request)) return NotAllowed("GET, HEAD");
    HttpResponse response = PlainResponse(200, std::to_string(m_clock()));
    response.headers.emplace_back("Cache-Control", "no-store");
    return response;
}

void GameService::Stats(HttpRequest request, Reply reply) {
    if (request.method != "POST") return reply(NotAllowed("POST"));
    // The body is stored as sent: "+", "%" and "&" are the device's own characters, never form encoding.
    if (!IsUploadBody(request.body)) {
        m_ingest.Note(UploadRefusal{m_clock(), request.peer, 400, static_cast<int64_t>(request.body.size())});
        return reply(PlainResponse(400, "the body does not start with \"text=\""));
    }
    IncomingUpload upload{m_clock(), std::move(request.peer), std::move(request.body)};
    // Parsed and summed here, on one of the many receiving threads, so the one writer only inserts.
    upload.prepared = std::make_shared<const PreparedUpload>(PrepareUpload(upload.body));
    // The reply waits for Ingest to call back with a status, so "ok" is sent for 200 alone.
    m_ingest.Submit(std::move(upload), [reply = std::move(reply)](int status) {
        reply(PlainResponse(status, status == 200 ? "ok" : "not stored"));
    });
}

void GameService::RefusedTooLarge(const std::string& peer, uint64_t length) {
    m_ingest.Note(UploadRefusal{m_clock(), peer, 413, static_cast<int64_t>(length)});
}

}  // namespace server
