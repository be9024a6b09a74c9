/*
 * Answers the HTTP requests: Handle picks a route by path, with the query cut off. Odds and Time
 * build their response at once and Handle sends it, while Stats takes the reply along and mostly
 * answers later, from the callback it gives to the ingest. The odds come from a copy in memory
 * that Latest refreshes from storage and also writes to a file, which ReadKeptOdds can load and
 * Seed can put in place before the first database read. That copy, its age and the record of what
 * the file holds share one mutex.
 */
#include "server/GameService.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include "server/Odds.h"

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
    // Walks the pairs between "&" signs, and the first match wins: "version=3.0&version=2" gives
    // "3.0".
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const size_t eq = pair.find('=');
        // Without "=", eq is npos and substr takes the whole pair, so a bare "version" yields an
        // empty string, not nullopt.
        if (pair.substr(0, eq) == key) return std::string(eq == std::string_view::npos ? "" : pair.substr(eq + 1));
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

// Exactly 32 lowercase hex digits; uppercase A to F is refused.
bool IsPlayerId(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string KeptOddsPath(const std::string& spoolPath) { return spoolPath + ".odds"; }

// Writes a temporary file beside the target and renames it into place, so a reader finds the old
// version or the new one, never half of one. On failure the old file stays and error says why.
bool WriteKeptOdds(const std::string& path, const OddsVersion& version, std::string& error) {
    // The answer goes last, after two header lines, so it may hold line breaks of its own.
    const std::string text = "version " + std::to_string(version.version) + "\nhash " + AnswerHash(version.answer) +
                             "\n" + version.answer;
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + temp + ": " + std::strerror(errno);
        return false;
    }
    size_t at = 0;
    // write may take only part of the text, so the loop goes on from where it stopped.
    while (at < text.size()) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        at += static_cast<size_t>(n);
    }
    // The data must be on disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    const bool written = at == text.size() && ::fsync(fd) == 0;
    // Saved here because close may overwrite errno before the message is built.
    const int writeErrno = errno;
    ::close(fd);
    if (!written || std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(written ? errno : writeErrno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

std::optional<OddsVersion> ReadKeptOdds(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "no kept odds version in " + path;
        return std::nullopt;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t first = text.find('\n');
    const size_t second = first == std::string::npos ? first : text.find('\n', first + 1);
    OddsVersion v;
    // The test of second comes first: with fewer than two line breaks, first may be npos and the
    // later offsets would mean nothing.
    if (second == std::string::npos || text.rfind("version ", 0) != 0 || text.compare(first + 1, 5, "hash ") != 0) {
        error = path + " is not a kept odds version";
        return std::nullopt;
    }
    // 8 is the length of "version ": for "version 12" the line break is at 10, which leaves the
    // two characters "12".
    const std::string number = text.substr(8, first - 8);
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v.version);
    v.hash = text.substr(first + 6, second - first - 6);
    v.answer = text.substr(second + 1);
    // The number must be used up to its last character, so "12x" fails, and the hash is computed
    // afresh from the answer, so a file cut short fails too.
    if (ec != std::errc() || end != number.data() + number.size() || v.version < 1 || v.hash != AnswerHash(v.answer) ||
        CheckAnswer(v.answer)) {
        error = path + " is not whole: its version, hash or answer does not check";
        return std::nullopt;
    }
    return v;
}

GameService::GameService(Storage& storage, Ingest& ingest, Clock clock, std::string keptOdds, Log log)
    : m_storage(storage), m_ingest(ingest), m_clock(std::move(clock)), m_keptOdds(std::move(keptOdds)),
      m_log(std::move(log)) {}

// Remembers the version as already kept, so Latest does not write the same file again. If storage
// then has nothing to give, this version goes on being served.
void GameService::Seed(OddsVersion version) {
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    m_keptVersion = version.version;
    m_keptHash = version.hash;
    m_cached = std::move(version);
    m_cachedAt = std::chrono::steady_clock::now() - kCacheFor;  // the database is asked at the first request
}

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
    response.headOnly = request.method == "HEAD";
    reply(std::move(response));
}

// The lock is held through the storage read and the file write, so of several requests arriving
// together one refreshes and the others wait for its result. Returns a copy, made before the lock
// is released.
std::optional<OddsVersion> GameService::Latest() {
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    const auto now = std::chrono::steady_clock::now();
    if (!m_cached || now - m_cachedAt >= kCacheFor) {
        // An empty result leaves the previous version in place.
        if (std::optional<OddsVersion> latest = m_storage.LatestOdds()) m_cached = std::move(latest);
        // Set even when storage gave nothing, so a failing database is asked once per kCacheFor
        // and not by each request.
        m_cachedAt = now;
        // A new version (or the first read) is kept before it is served; a failure is said once, and again
        // once it works.
        if (m_cached && !m_keptOdds.empty() &&
            (m_cached->version != m_keptVersion || m_cached->hash != m_keptHash)) {
            std::string error;
            if (WriteKeptOdds(m_keptOdds, *m_cached, error)) {
                m_keptVersion = m_cached->version;
                m_keptHash = m_cached->hash;
                if (m_keepFailing && m_log) m_log("odds: version " + std::to_string(m_keptVersion) + " kept in " + m_keptOdds);
                m_keepFailing = false;
            } else if (!m_keepFailing) {
                // The kept version and hash stay unchanged here, so the write is tried again at
                // the next refresh; the new version is served meanwhile.
                m_keepFailing = true;
                if (m_log) m_log("odds: cannot keep the served version (" + error + ")");
            }
        }
    }
    return m_cached;
}

// Requests refused with 405 or 414 return before the record is made; from there on each one is
// noted, the 404s included.
HttpResponse GameService::Odds(const HttpRequest& request) {
    if (!IsGetOrHead(request)) return NotAllowed("GET, HEAD");
    const size_t mark = request.target.find('?');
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
    // Also reached when neither Seed nor storage has supplied a version yet.
    if (!latest) {
        response = PlainResponse(404, "no table for this game and version");
    } else {
        response = PlainResponse(200, latest->answer);
        response.headers.emplace_back("Cache-Control", "no-store");
        response.headers.emplace_back("ETag", "\"" + std::to_string(latest->version) + "\"");
        // Stays unset on a 404.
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
        // Notes only the size of the refused body, not its content.
        m_ingest.Note(UploadRefusal{m_clock(), request.peer, 400, static_cast<int64_t>(request.body.size())});
        return reply(PlainResponse(400, "the body does not start with \"text=\""));
    }
    IncomingUpload upload{m_clock(), std::move(request.peer), std::move(request.body)};
    // Parsed and summed here, on one of the many receiving threads, so the one writer only inserts.
    upload.prepared = std::make_shared<const PreparedUpload>(PrepareUpload(upload.body));
    // The callback owns the reply, so the device hears "ok" only once the ingest reports status
    // 200.
    m_ingest.Submit(std::move(upload), [reply = std::move(reply)](int status) {
        reply(PlainResponse(status, status == 200 ? "ok" : "not stored"));
    });
}

// Only records the refusal: it has no reply to send, and gets the length alone, without a body.
void GameService::RefusedTooLarge(const std::string& peer, uint64_t length) {
    m_ingest.Note(UploadRefusal{m_clock(), peer, 413, static_cast<int64_t>(length)});
}

}  // namespace server
