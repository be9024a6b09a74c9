// The running server: storage, writer, the game's listener and the operator's, on a pool of threads.
#pragma once

#include <boost/asio/io_context.hpp>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/GameService.h"
#include "server/HttpListener.h"
#include "server/Ingest.h"
#include "server/Log.h"
#include "server/Storage.h"

namespace server {

struct ServerOptions {
    std::string database;  // an SQLite path, or PostgreSQL ("postgresql://..." or a conninfo)
    std::string spool;     // the spool file
    std::string oddsFile;  // the package's "GLData.data": version 1 of a fresh database
    std::string gameListen = "127.0.0.1:8080";
    std::string operatorListen = "127.0.0.1:8081";
    std::string tlsCert, tlsKey;  // PEM files: the operator listener over TLS, which may then leave loopback
    // Where browsers reach the operator page ("https://ops.example:8443"). None: the operator listener's own
    // address as bound, and localhost beside a loopback one; a listener on every address must name them.
    std::vector<std::string> operatorOrigins;
    std::string portFile;  // "game PORT\noperator PORT\n" once listening
    int64_t clockOffset = 0;
    ListenLimits limits;  // the game listener's; connections 0: DefaultConnectionLimit
    int threads = 2;
    Log log = StderrLog();
    // Makes the operator listener's handler over the opened storage, once it listens (origins: those allowed,
    // the given or the default ones); unset, that listener answers 404.
    std::function<HttpHandler(Storage&, const std::vector<std::string>& origins)> operatorSite;
};

// The operator page's forms (the odds editor's is some 15 KB) within this, whatever the game's upload limit.
inline constexpr size_t kOperatorBodyBytes = 1u << 20;
// The operator listener's connections, apart from the game's: a flood of the game's leaves the page reachable.
inline constexpr int kOperatorConnections = 32;

class Server {
public:
    explicit Server(ServerOptions options);
    ~Server();

    // Opens and migrates the storage, makes version 1 if there is none, listens. False with one line in error.
    bool Start(std::string& error);
    void Stop();
    uint16_t gamePort() const { return m_game ? m_game->port() : 0; }
    uint16_t operatorPort() const { return m_operator ? m_operator->port() : 0; }
    // The operator page is served over TLS (its links are https).
    bool operatorSecure() const { return m_operator && m_operator->tls(); }
    // The operator page's origins, once started; the first is the one its links use.
    const std::vector<std::string>& operatorOrigins() const { return m_origins; }
    Storage& storage() { return *m_storage; }
    // Started without the database (PostgreSQL away) and not ready yet: uploads go to the spool.
    bool waitingForDatabase() const { return m_waiting; }

private:
    // Opens (when not yet), migrates, makes version 1, parses again what an older parser left.
    bool OpenReady(const Clock& clock, std::string& error);
    // The same on the writer thread, once the database is reachable after a start without it; each step logged.
    bool ConnectLate(const Clock& clock, std::string& error);
    void Say(const std::string& line) {
        if (m_options.log) m_options.log(line);
    }

    ServerOptions m_options;
    std::unique_ptr<Storage> m_storage;
    std::unique_ptr<Ingest> m_ingest;
    std::unique_ptr<GameService> m_service;
    boost::asio::io_context m_io;
    std::unique_ptr<HttpListener> m_game, m_operator;
    HttpHandler m_operatorHandler;  // set once the operator listener is bound, before any thread runs
    std::vector<std::string> m_origins;
    std::vector<std::thread> m_threads;
    bool m_stopped = false;
    std::atomic<bool> m_waiting{false};
    bool m_connected = false, m_migrated = false;  // the writer thread's, while waiting
    std::string m_lateError;
};

// The spool file can be opened for appending (made when absent).
bool SpoolTakesAppends(const std::string& path);

// Opens and migrates, for the commands that work on the database alone. Null with one line in error.
std::unique_ptr<Storage> OpenMigrated(const std::string& database, std::string& error);

// "scheme://host[:port]" with the scheme and host in lower case; false when text is no such origin.
bool NormalOrigin(const std::string& text, std::string& origin);

// Version 1 from the package's odds file on a database that has no version yet.
bool EnsureFirstVersion(Storage& storage, const std::string& oddsFile, int64_t now, std::string& error);

}  // namespace server
