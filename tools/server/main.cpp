// mirefin-server: serves the game's odds, time and statistics; its commands work on the database alone.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "server/Server.h"
#include "site/Commands.h"
#include "site/OperatorSite.h"

namespace {

constexpr const char* kUsageCommands =
    "usage: mirefin-server [OPTIONS]                  serve\n"
    "       mirefin-server migrate [--database D]\n"
    "       mirefin-server odds list [--database D]\n"
    "       mirefin-server odds publish FILE --base N --author NAME --comment TEXT [--database D]\n"
    "       mirefin-server odds rollback N --author NAME [--comment TEXT] [--database D]\n"
    "       mirefin-server uploads [--failed] [--database D]\n"
    "       mirefin-server reparse [--database D]\n";
constexpr const char* kUsageOptions =
    "options:\n"
    "  --database D        an SQLite file (default mirefin-server.db) or PostgreSQL: postgresql://... or a conninfo\n"
    "  --spool FILE        uploads kept while the database is unreachable (default: the SQLite file + .spool);\n"
    "                      FILE.odds keeps the odds version served, so PostgreSQL may be away at the start\n"
    "  --odds-file FILE    the package's GLData.data, version 1 of a fresh database (default: package/ beside\n"
    "                      the binary, or $MIREFIN_PACKAGE_DIR)\n"
    "  --game-listen HOST:PORT       the game's services (default 127.0.0.1:8080; port 0: any free one)\n"
    "  --operator-listen HOST:PORT   the operator page (default 127.0.0.1:8081): loopback only without TLS\n"
    "  --tls-cert FILE --tls-key FILE   PEM certificate chain and key: the operator page over TLS\n"
    "  --operator-origin URL[,URL...]   where browsers reach the operator page, e.g. https://ops.example:8443;\n"
    "                      other Host headers are refused (default: the operator listener's address and port,\n"
    "                      and localhost on loopback; required when it listens on every address)\n"
    "  --port-file FILE    written with the ports listened on\n"
    "  --clock-offset SECONDS        added to the time served and stored\n"
    "  --max-connections-per-address N (default 64)   --max-upload-bytes N (default 4194304)\n"
    "  --max-connections N the game's connections open at once, past which new ones are closed (default: the\n"
    "                      descriptor limit less a margin and the operator listener's 32)\n"
    "  --threads N         network threads (default 2)\n"
    "  --preview-players N players a zone in the operator page's previews (default 10000, of 1000 plays)\n";

// The operator commands come from the site module and are set between the two blocks, which is why
// the usage text is held in two parts.
std::string Usage() { return std::string(kUsageCommands) + site::kOperatorUsage + kUsageOptions; }

// Flags and the words that are not flags, in order. Every flag takes a value but the listed switches.
struct Args {
    // Keys keep their dashes, so "--threads 4" is stored as "--threads" with "4". A flag given
    // twice keeps the later value.
    std::map<std::string, std::string> flags;
    // Empty means serve; otherwise the first word is the verb that Command acts on.
    std::vector<std::string> words;
    std::string error;
};

// Splits the command line without judging flag names; Serve compares them with its own list later.
// On an error the flags and words read so far stay in the result, so main looks at error first.
Args Parse(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Switches are tested before the general case, or "uploads --failed --database D" would
        // store "--database" as the value of --failed and leave D as a word.
        if (arg == "--failed" || arg == "--help") {
            a.flags[arg] = "1";
        } else if (arg.rfind("--", 0) == 0) {
            // The next argument is taken whatever it looks like, so "--clock-offset -30" gets its
            // negative number.
            if (i + 1 >= argc) {
                a.error = arg + " needs a value";
                return a;
            }
            a.flags[arg] = argv[++i];
        } else {
            a.words.push_back(arg);
        }
    }
    return a;
}

// The whole text must be one decimal number: "-5" passes, while "", "+5", " 5", "12x" and values
// past 64 bits fail. After "12x" out already holds 12, so a caller must go by the result and not
// by out.
bool ToInt(const std::string& text, int64_t& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Returns the exit status 1, so a caller can report and leave in one statement. Wrong usage ends
// with 2 instead, at the end of Command.
int Fail(const std::string& line) {
    std::cerr << "mirefin-server: " << line << "\n";
    return 1;
}

std::string DefaultOddsFile() {
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("MIREFIN_PACKAGE_DIR"); dir && *dir) return std::string(dir) + "/GLData.data";
    std::error_code ec;
    // The link leads to the running binary, so the default does not depend on the working
    // directory: /opt/m/mirefin-server gives /opt/m/package/GLData.data. With the error_code form
    // a failed read does not throw, and the path relative to the working directory is used.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? "package/GLData.data" : (self.parent_path() / "package" / "GLData.data").string();
}

// The clock gets no offset argument here; Command stamps what it stores with this time.
int64_t Now() { return server::SystemClock()(); }

// The setup link is a credential: it goes to a terminal only, never to a redirected stream or a log file.
void AnnounceSetup(site::OperatorSite& page, const std::string& base) {
    // With standard error sent to a file, a server started from a shell still has /dev/tty, so the
    // link appears on the screen and not in the file. A process without a controlling terminal
    // cannot open /dev/tty and falls through to the hint.
    if (isatty(STDERR_FILENO)) return page.AnnounceSetup(base, std::cerr);
    std::ofstream tty("/dev/tty");
    if (tty) return page.AnnounceSetup(base, tty);
    // No terminal: no link is issued, only how to make the first operator.
    if (page.NoOperatorYet()) {
        std::cerr << "mirefin-server: no operator yet; add one: mirefin-server operator add NAME --role admin\n";
    }
}

// Turns the flags into options, starts the server and blocks until a signal ends it. A refused
// option or a failed start returns 1, an ordered stop 0.
int Serve(const Args& a) {
    server::ServerOptions o;
    const std::map<std::string, std::string>& f = a.flags;
    // A new serving flag has to be added here as well as read below, or the start is refused.
    // Flags that belong to commands, such as --author, are refused too.
    static const char* known[] = {"--database", "--spool", "--odds-file", "--game-listen", "--operator-listen",
                                  "--tls-cert", "--tls-key", "--operator-origin", "--port-file", "--clock-offset",
                                  "--max-connections-per-address", "--max-connections", "--max-upload-bytes", "--threads",
                                  "--preview-players"};
    for (const auto& [flag, value] : f) {
        if (std::find(std::begin(known), std::end(known), flag) == std::end(known)) return Fail("unknown option " + flag);
    }
    auto get = [&](const char* flag, std::string fallback) {
        auto it = f.find(flag);
        return it == f.end() ? fallback : it->second;
    };
    o.database = get("--database", "mirefin-server.db");
    const bool sqlite = o.database.rfind("postgres", 0) != 0 && o.database.find('=') == std::string::npos;
    o.spool = get("--spool", sqlite ? o.database + ".spool" : "mirefin-server.spool");
    o.oddsFile = get("--odds-file", DefaultOddsFile());
    o.gameListen = get("--game-listen", o.gameListen);
    o.operatorListen = get("--operator-listen", o.operatorListen);
    o.tlsCert = get("--tls-cert", "");
    o.tlsKey = get("--tls-key", "");
    o.portFile = get("--port-file", "");
    // Cuts off one origin a turn: "a,b" gives "a", then "b", and ends because no comma is left.
    // Without a comma substr takes the whole rest. A comma at the very end adds nothing.
    for (std::string origins = get("--operator-origin", ""); !origins.empty();) {
        const size_t comma = origins.find(',');
        o.operatorOrigins.push_back(origins.substr(0, comma));
        origins = comma == std::string::npos ? "" : origins.substr(comma + 1);
    }
    // The rows are read back by index after the loop, so their order is fixed: a new row goes at
    // the end, or the indices move with it.
    struct NumberFlag {
        const char* flag;
        // Both bounds are allowed values.
        int64_t least, most;
        // Starts as the default and is overwritten by the flag, so an absent flag needs no further
        // handling.
        int64_t value;
    } numbers[] = {{"--clock-offset", -(int64_t{1} << 40), int64_t{1} << 40, 0},
                   {"--max-connections-per-address", 1, 1 << 20, o.limits.connectionsPerAddress},
                   {"--max-upload-bytes", 0, int64_t{1} << 32, static_cast<int64_t>(o.limits.bodyBytes)},
                   {"--threads", 1, 256, o.threads},
                   {"--preview-players", 1, 1000000, server::PreviewSettings{}.players},
                   {"--max-connections", 1, 1 << 20, 0}};
    for (NumberFlag& n : numbers) {
        auto it = f.find(n.flag);
        if (it == f.end()) continue;
        // The text is converted before the bounds are compared. "--threads 0" converts but lies
        // below 1, so the start ends with "expected a whole number from 1 to 256".
        if (!ToInt(it->second, n.value) || n.value < n.least || n.value > n.most) {
            return Fail(std::string(n.flag) + ": expected a whole number from " + std::to_string(n.least) + " to " +
                        std::to_string(n.most) + ", got \"" + it->second + "\"");
        }
    }
    o.clockOffset = numbers[0].value;
    // The casts to int lose nothing, since the bounds in the table keep these values far below the
    // limit of an int. Raising a bound past that would break this.
    o.limits.connectionsPerAddress = static_cast<int>(numbers[1].value);
    o.limits.bodyBytes = static_cast<size_t>(numbers[2].value);
    o.threads = static_cast<int>(numbers[3].value);
    // Stays 0 when the flag is absent. The least value accepted is 1, so 0 can only mean that no
    // limit was given.
    o.limits.connections = static_cast<int>(numbers[5].value);

    // The signals are taken by sigwait below, not by a handler.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before the server starts, because new threads inherit the mask. In a thread without
    // it, SIGTERM would take its default action and end the process with no ordered stop. A signal
    // that arrives during the start stays pending until sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // The page lives past the server's listeners and threads (stopped first), and its storage past it.
    std::unique_ptr<site::OperatorSite> page;
    site::OperatorSiteOptions pageOptions;
    pageOptions.tls = !o.tlsCert.empty();
    pageOptions.clockOffset = o.clockOffset;
    pageOptions.database = o.database;
    pageOptions.preview.players = static_cast<int>(numbers[4].value);
    // Called by the server once it has a storage and its origins to hand over. The page is
    // captured by reference so that Serve keeps ownership and can set up and destroy it; the
    // options are captured by value.
    o.operatorSite = [&page, pageOptions](server::Storage& storage, const std::vector<std::string>& origins) {
        // A second copy, because the captured one is const inside the lambda and the origins still
        // have to be filled in.
        site::OperatorSiteOptions options = pageOptions;
        options.origins = origins;
        page = std::make_unique<site::OperatorSite>(storage, options);
        return page->Handler();
    };
    // Declared after page, so on an early return the server is destroyed first and the page after
    // it.
    server::Server s(o);
    std::string error;
    if (!s.Start(error)) return Fail(error);
    // Asks the server for the ports, since with port 0 the number is not known from the options.
    std::cerr << "mirefin-server: game on " << s.gamePort() << ", operator on " << s.operatorPort() << "\n";
    // Without the database there are no operators to look up; the setup link waits for the next start.
    if (!s.waitingForDatabase()) AnnounceSetup(*page, s.operatorOrigins().front());
    int got = 0;
    // Either signal leads to the same stop, so the number received is not looked at.
    sigwait(&signals, &got);
    // Stop comes first so that no server thread is left to call into the page. The page is then
    // released by hand while s still exists, since leaving it to the end of the scope would
    // destroy it after the server.
    s.Stop();
    page.reset();
    return 0;
}

// Opens the database and brings its schema up to date before looking at the verb, so "migrate" has
// only the version left to print.
int Command(const Args& a) {
    auto it = a.flags.find("--database");
    const std::string database = it == a.flags.end() ? "mirefin-server.db" : it->second;
    std::string error;
    std::unique_ptr<server::Storage> storage = server::OpenMigrated(database, error);
    if (!storage) return Fail(error);
    // There is at least one word: main calls Serve when there are none.
    const std::string& verb = a.words[0];
    if (verb == "operator") {
        site::StreamPasswordSource piped(std::cin);
        oper::TerminalPasswordSource terminal;
        // A person at a terminal is prompted there; with standard input piped or redirected, the
        // passwords are read from it. The cast gives both branches the same base type.
        oper::PasswordSource& passwords = isatty(STDIN_FILENO) ? static_cast<oper::PasswordSource&>(terminal) : piped;
        auto role = a.flags.find("--role");
        // The verb itself is dropped: "operator add ann" passes on "add" and "ann". A null role
        // tells the callee that no --role was given, which is not the same as an empty one.
        return site::OperatorCommand(*storage, {a.words.begin() + 1, a.words.end()},
                                     role == a.flags.end() ? nullptr : &role->second, passwords, std::cout, Now());
    }
    // The pointer tells an absent flag (null) from an empty value, and stays valid as long as the
    // arguments do.
    auto flag = [&](const char* name) -> const std::string* {
        auto f = a.flags.find(name);
        return f == a.flags.end() ? nullptr : &f->second;
    };
    if (verb == "migrate") {
        std::cout << "schema version " << storage->SchemaVersion() << "\n";
        return 0;
    }
    if (verb == "reparse") {
        const int n = storage->Reparse(true);
        // A negative count reports failure; zero is a normal result when nothing was stored.
        if (n < 0) return Fail("the stored uploads could not be parsed again");
        std::cout << n << " uploads parsed again; " << storage->Uploads(true).size() << " still fail\n";
        return 0;
    }
    if (verb == "uploads") {
        for (const server::StoredUpload& u : storage->Uploads(flag("--failed") != nullptr)) {
            std::cout << u.id << "\t" << u.time << "\t" << u.peer << "\t" << u.parseState << (u.duplicate ? " duplicate" : "")
                      << "\t" << u.body.size() << " bytes\t" << u.parseError << "\n";
        }
        return 0;
    }
    if (verb == "odds" && a.words.size() >= 2 && a.words[1] == "list") {
        for (const server::OddsVersion& v : storage->OddsHistory()) {
            std::cout << v.version << "\t" << v.created << "\t" << v.author << "\t" << v.hash << "\t" << v.comment << "\n";
        }
        return 0;
    }
    // Exactly three words: "odds", the action, and the file or version number. Any other count
    // falls through to the usage text.
    if (verb == "odds" && a.words.size() == 3 && (a.words[1] == "publish" || a.words[1] == "rollback")) {
        const std::string* author = flag("--author");
        if (!author || author->empty()) return Fail("odds " + a.words[1] + " needs --author NAME");
        const std::string* comment = flag("--comment");
        std::string answer;
        int64_t base = 0;
        // A rollback may go without a comment and then stores an empty one; publish insists on it
        // below.
        std::string note = comment ? *comment : "";
        if (a.words[1] == "publish") {
            const std::string* baseText = flag("--base");
            if (!baseText || !ToInt(*baseText, base)) return Fail("odds publish needs --base N, the version it changes");
            if (!comment) return Fail("odds publish needs --comment TEXT");
            std::ifstream in(a.words[2], std::ios::binary);
            if (!in) return Fail("cannot read " + a.words[2]);
            // Read unchanged as bytes, then stripped of line breaks at the end, so the newline an
            // editor adds does not become part of the published odds. Breaks inside the text stay.
            answer.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
        }
        server::PublishResult r;
        if (a.words[1] == "publish") {
            r = storage->Publish(base, *author, note, answer, Now());
        } else {
            int64_t old = 0;
            if (!ToInt(a.words[2], old)) return Fail("odds rollback: expected a version number, got \"" + a.words[2] + "\"");
            std::optional<server::OddsVersion> latest = storage->LatestOdds();
            // The base is the newest version at this moment, so the caller need not name it: "odds
            // rollback 3" with version 7 newest passes 3 and 7. With no version yet the base is 0.
            r = storage->RollBackTo(old, latest ? latest->version : 0, *author, note, Now());
        }
        switch (r.status) {
            case server::PublishResult::Status::Published:
                std::cout << "published version " << r.version << "\n";
                return 0;
            case server::PublishResult::Status::Stale:
                return Fail("stale base: " + r.error);
            case server::PublishResult::Status::Invalid:
                return Fail("refused: " + r.error);
            case server::PublishResult::Status::Failed:
                // Leaves the switch for the general message below. Each refusal has its own
                // wording, but they all exit with 1.
                break;
        }
        return Fail("cannot publish: " + r.error);
    }
    // Reached by an unknown verb or a wrong number of words.
    std::cerr << Usage();
    return 2;
}

}  // namespace

// Help is tested before the words, so "odds --help" prints the usage without opening a database.
int main(int argc, char** argv) {
    const Args a = Parse(argc, argv);
    if (!a.error.empty()) return Fail(a.error);
    if (a.flags.count("--help")) {
        std::cout << Usage();
        return 0;
    }
    if (a.words.empty()) return Serve(a);
    return Command(a);
}
