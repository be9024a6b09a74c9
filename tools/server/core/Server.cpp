/*
 * Brings the server up and takes it down. Start checks the options, readies the storage (migrated,
 * holding a first odds version, its uploads parsed), builds the ingest and the game service over
 * it, binds the game and operator listeners on one io_context, and last starts the threads that
 * run it. When PostgreSQL is down and the spool can be written, the storage steps are left to
 * ConnectLate, which the ingest receives as a callback. Handlers use plain pointers into the
 * server, so Stop joins the threads before it destroys what they use.
 */
#include "server/Server.h"

#include <boost/asio/ip/address.hpp>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "server/Odds.h"
#include "server/TlsContext.h"

namespace server {

// Tries the open itself, so a true result leaves the spool file existing, empty if it was not
// there before. An empty path means no spool is configured.
bool SpoolTakesAppends(const std::string& path) {
    if (path.empty()) return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Null with the error set when either step fails; a storage that opened but did not migrate is
// closed on return.
std::unique_ptr<Storage> OpenMigrated(const std::string& database, std::string& error) {
    std::unique_ptr<Storage> storage = Storage::Open(database, error);
    if (!storage) return nullptr;
    Storage::MigrateResult migrated = storage->Migrate();
    if (!migrated.ok) {
        error = migrated.error;
        return nullptr;
    }
    return storage;
}

// Does nothing once any odds are stored, so the odds file is needed only for a database without
// them, and calling this again after a later step failed is harmless.
bool EnsureFirstVersion(Storage& storage, const std::string& oddsFile, int64_t now, std::string& error) {
    if (storage.LatestOdds()) return true;
    std::ifstream in(oddsFile, std::ios::binary);
    if (oddsFile.empty() || !in) {
        error = "the database has no odds yet and the package's odds file cannot be read (--odds-file FILE): " + oddsFile;
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PublishResult first = storage.Publish(0, "package", "the package's GLData.data", AnswerFromOddsFile(bytes), now);
    // Another server on the same database may have made it first.
    if (first.status == PublishResult::Status::Published || storage.LatestOdds()) return true;
    error = "cannot store version 1: " + first.error;
    return false;
}

namespace {

// Browsers leave a scheme's own port out of Origin and Host.
std::string WithPort(const std::string& scheme, const std::string& host, uint16_t port) {
    const bool usual = (scheme == "http" && port == 80) || (scheme == "https" && port == 443);
    return scheme + "://" + host + (usual ? "" : ":" + std::to_string(port));
}

// The operator listener's own address as bound, and localhost beside a loopback one.
std::vector<std::string> DefaultOrigins(const boost::asio::ip::address& address, uint16_t port, bool tls) {
    const std::string scheme = tls ? "https" : "http";
    const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    std::vector<std::string> origins = {WithPort(scheme, host, port)};
    if (address.is_loopback()) origins.push_back(WithPort(scheme, "localhost", port));
    return origins;
}

}  // namespace

bool NormalOrigin(const std::string& text, std::string& origin) {
    std::string t = text;
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // One closing slash is forgiven; a path, or a second slash, is refused by the character check
    // below.
    if (!t.empty() && t.back() == '/') t.pop_back();
    const size_t mark = t.find("://");
    if (mark == std::string::npos) return false;
    const std::string scheme = t.substr(0, mark);
    std::string authority = t.substr(mark + 3);
    if ((scheme != "http" && scheme != "https") || authority.empty() ||
        authority.find_first_of("/?#@ \t") != std::string::npos) {
        return false;
    }
    // A port, when given, is digits after the last ':' that is not inside an IPv6 address's brackets.
    const size_t colon = authority.rfind(':');
    const size_t bracket = authority.rfind(']');
    // In "[::1]" the last colon comes before the bracket, so there is no port; in "[::1]:8080" it
    // comes after.
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
        const std::string digits = authority.substr(colon + 1);
        unsigned port = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        // The end check refuses "80x", and the range check must come before the cast to 16 bits,
        // where 65616 would turn into 80. A colon at 0 means the host is empty.
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || port == 0 || port > 65535 ||
            colon == 0) {
            return false;
        }
        origin = WithPort(scheme, authority.substr(0, colon), static_cast<uint16_t>(port));
        return true;
    }
    origin = scheme + "://" + authority;
    return true;
}

Server::Server(ServerOptions options) : m_options(std::move(options)) {}

// The path for a database that answers at the start. Start may already have opened the storage to
// see whether PostgreSQL is up; that connection is then reused and only migrated.
bool Server::OpenReady(const Clock& clock, std::string& error) {
    if (!m_storage) {
        m_storage = OpenMigrated(m_options.database, error);
        if (!m_storage) return false;
    } else if (Storage::MigrateResult migrated = m_storage->Migrate(); !migrated.ok) {
        error = migrated.error;
        return false;
    }
    if (!EnsureFirstVersion(*m_storage, m_options.oddsFile, clock(), error)) return false;
    if (m_storage->Reparse(false) < 0) {
        error = "cannot parse the stored uploads again";
        return false;
    }
    return true;
}

// OpenReady's steps for a server already running. A failed call can be repeated: it starts again
// from the connection check, and the flags keep the progress messages from being logged twice.
bool Server::ConnectLate(const Clock& clock, std::string& error) {
    if (!m_storage->Healthy() && !m_storage->Reconnect()) {
        error = "the database cannot be reached";
        return false;
    }
    if (!m_connected) {
        m_connected = true;
        Say("storage: connected to the database");
    }
    // Each failure past the connection is said once, until it changes.
    auto failed = [&](const std::string& why) {
        error = why;
        // Compared with the last failure only, so the same one on every retry logs one line, while
        // a different one logs anew.
        if (why != m_lateError) Say("storage: " + why);
        m_lateError = why;
        return false;
    };
    const Storage::MigrateResult migrated = m_storage->Migrate();
    if (!migrated.ok) return failed("cannot migrate: " + migrated.error);
    if (!m_migrated) {
        m_migrated = true;
        Say("storage: schema version " + std::to_string(migrated.from) +
            (migrated.to == migrated.from ? " is the latest" : " migrated to " + std::to_string(migrated.to)));
    }
    std::string why;
    if (!EnsureFirstVersion(*m_storage, m_options.oddsFile, clock(), why)) return failed(why);
    if (m_storage->Reparse(false) < 0) return failed("cannot parse the stored uploads again");
    Say("storage: ready; the spool is replayed and uploads are committed again");
    // Cleared only after every step has succeeded; a failure above leaves the server waiting.
    m_waiting = false;
    return true;
}

Server::~Server() { Stop(); }

// Options are checked before the database is touched. A false return can leave parts built, and
// Stop, which the destructor also calls, clears them away.
bool Server::Start(std::string& error) {
    std::string gameHost, operatorHost;
    uint16_t gamePort = 0, operatorPort = 0;
    if (!SplitHostPort(m_options.gameListen, gameHost, gamePort)) {
        error = "--game-listen: expected HOST:PORT, got \"" + m_options.gameListen + "\"";
        return false;
    }
    if (!SplitHostPort(m_options.operatorListen, operatorHost, operatorPort)) {
        error = "--operator-listen: expected HOST:PORT, got \"" + m_options.operatorListen + "\"";
        return false;
    }
    for (const std::string& given : m_options.operatorOrigins) {
        std::string origin;
        if (!NormalOrigin(given, origin)) {
            error = "--operator-origin: expected http://HOST[:PORT] or https://HOST[:PORT], got \"" + given + "\"";
            return false;
        }
        m_origins.push_back(origin);
    }
    // The operator page leaves loopback only under TLS.
    std::shared_ptr<boost::asio::ssl::context> tls;
    // Either option alone takes this branch, and a context that cannot be made ends the start; it
    // never falls back to plain HTTP.
    if (!m_options.tlsCert.empty() || !m_options.tlsKey.empty()) {
        tls = MakeTlsContext(m_options.tlsCert, m_options.tlsKey, error);
        if (!tls) return false;
    } else if (!IsLoopback(operatorHost)) {
        error = "--operator-listen " + m_options.operatorListen +
                " is not a loopback address: the operator page goes beyond loopback only with --tls-cert and --tls-key";
        return false;
    }
    const boost::asio::ip::address operatorAddress = boost::asio::ip::make_address(operatorHost);
    if (m_origins.empty() && operatorAddress.is_unspecified()) {
        error = "--operator-listen " + m_options.operatorListen +
                " listens on every address: name where browsers reach the page with --operator-origin https://HOST:PORT";
        return false;
    }
    const Clock clock = SystemClock(m_options.clockOffset);
    // PostgreSQL away at the start: with a spool to keep uploads in, the server starts without it.
    std::string down;
    if (IsPostgresTarget(m_options.database) && SpoolTakesAppends(m_options.spool)) {
        m_storage = Storage::Open(m_options.database, down, true);
        // If nothing could be opened at all, m_waiting stays false, and OpenReady tries again and
        // reports the error.
        if (m_storage && !m_storage->Healthy()) m_waiting = true;
    }
    Ingest::Connect connect;
    std::optional<OddsVersion> kept;
    if (m_waiting) {
        std::string why;
        kept = ReadKeptOdds(KeptOddsPath(m_options.spool), why);
        Say("storage: " + down + "; started without the database: uploads go to the spool " + m_options.spool + ", " +
            (kept ? "odds are served from the kept version " + std::to_string(kept->version)
                  : "odds requests are answered 404 (" + why + ")") +
            ", until it is reachable");
        connect = [this, clock](std::string& why) { return ConnectLate(clock, why); };
    } else if (!OpenReady(clock, error)) {
        return false;
    }
    // The ingest comes before the service, which holds a reference to it. The callback is empty
    // unless the server is waiting for its database.
    m_ingest = std::make_unique<Ingest>(*m_storage, m_options.spool, m_options.log, std::move(connect));
    m_service = std::make_unique<GameService>(*m_storage, *m_ingest, clock,
                                              m_options.spool.empty() ? "" : KeptOddsPath(m_options.spool), m_options.log);
    GameService* service = m_service.get();
    if (kept) service->Seed(std::move(*kept));
    if (!m_waiting) service->Latest();  // kept from the start, for a start without the database
    ListenLimits gameLimits = m_options.limits;
    if (gameLimits.connections <= 0) gameLimits.connections = DefaultConnectionLimit(kOperatorConnections);
    m_game = std::make_unique<HttpListener>(
        m_io, gameLimits, [service](HttpRequest r, Reply reply) { service->Handle(std::move(r), std::move(reply)); },
        [service](const std::string& peer, uint64_t length) { service->RefusedTooLarge(peer, length); });
    ListenLimits operatorLimits = m_options.limits;
    operatorLimits.bodyBytes = kOperatorBodyBytes;
    operatorLimits.connections = kOperatorConnections;
    // The handler is looked up through this at each request, because it is assigned only further
    // down, once the port is known.
    m_operator = std::make_unique<HttpListener>(
        m_io, operatorLimits, [this](HttpRequest r, Reply reply) { m_operatorHandler(std::move(r), std::move(reply)); });
    // Taken now, since the move on the next line leaves tls null.
    const bool secure = tls != nullptr;
    if (tls) m_operator->UseTls(std::move(tls));
    if (!m_game->Listen(gameHost, gamePort, error) || !m_operator->Listen(operatorHost, operatorPort, error)) return false;
    // Nothing is accepted before the threads run: the names may wait for the ports.
    m_game->UseLog(m_options.log, "game listener on port " + std::to_string(m_game->port()));
    m_operator->UseLog(m_options.log, "operator listener on port " + std::to_string(m_operator->port()));
    if (m_origins.empty()) m_origins = DefaultOrigins(operatorAddress, m_operator->port(), secure);
    if (m_options.operatorSite) m_operatorHandler = m_options.operatorSite(*m_storage, m_origins);
    if (!m_operatorHandler) {
        // Also reached when operatorSite returns an empty handler, which would throw if called.
        m_operatorHandler = [](HttpRequest, Reply reply) { reply(PlainResponse(404, "no operator page in this server")); };
    }
    if (!m_options.portFile.empty()) {
        const std::string temp = m_options.portFile + ".tmp";
        {
            // The inner block closes the stream before the rename, so the file takes its final
            // name only when complete.
            std::ofstream out(temp, std::ios::trunc);
            out << "game " << m_game->port() << "\noperator " << m_operator->port() << "\n";
            if (!out.flush()) {
                error = "cannot write the port file " + m_options.portFile;
                return false;
            }
        }
        std::rename(temp.c_str(), m_options.portFile.c_str());  // whole or absent for a reader
    }
    // At least one thread runs, even for a setting of 0 or less. They start last because the
    // handlers and origins above are set without a lock.
    for (int i = 0; i < std::max(1, m_options.threads); ++i) m_threads.emplace_back([this] { m_io.run(); });
    return true;
}

void Server::Stop() {
    if (m_stopped) return;
    m_stopped = true;
    // Everything acknowledged is committed before the threads that write the answers end.
    if (m_ingest) m_ingest->Stop();
    // Makes run() return without working through what is still queued; the joins then wait for
    // handlers already running.
    m_io.stop();
    for (std::thread& t : m_threads) t.join();
    m_threads.clear();
    m_game.reset();
    m_operator.reset();
    // Answers still queued hold connections: they go while the io_context they belong to still exists.
    m_service.reset();
    // After the service, which refers to it.
    m_ingest.reset();
    // Without a storage, Start was refused before it could write a port file, so one already at
    // that path is left alone.
    if (!m_options.portFile.empty() && m_storage) std::remove(m_options.portFile.c_str());
}

}  // namespace server
