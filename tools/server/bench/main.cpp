// mirefin-server-bench: requests at a fixed rate over loopback (statistics uploads, odds or time), latency
// counted from the planned send (so a server that falls behind shows it, rather than slowing the sender).
// Starts its own server over the given database in a child process, so the CPU and memory it reports are the
// server's alone; or aims at a running one.
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iostream>
#include <latch>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/GameService.h"
#include "server/Server.h"
#include "BenchBody.h"

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// Measures a game server by sending requests on a fixed timetable and timing each answer from its
// planned moment. Unless a port is given, main forks a child that runs the server, learns its port
// through one pipe and later stops it by closing another. One thread per connection works through
// its share of the timetable and adds its results to Totals. The child's CPU time is read before
// the first send and after the last answer, so start-up is left out.
constexpr const char* kUsage =
    "usage: mirefin-server-bench [--database D | --port P] [--endpoint stats|odds|time] [--rate N] [--seconds S]\n"
    "                            [--connections C] [--records R]\n"
    "  --database D   start a server over D (SQLite path or PostgreSQL conninfo); default: a fresh SQLite file\n"
    "                 in a temporary directory\n"
    "  --port P       send to a server already listening on 127.0.0.1:P instead\n"
    "  --odds-file F  the odds file a fresh database starts from (default: package/ beside the binary)\n"
    "  --endpoint E   stats: uploads (default); odds: the game's odds request; time: the time request\n"
    "  --rate N       requests a second, all connections together (default 1000)\n"
    "  --seconds S    how long (default 10)\n"
    "  --connections C  (default 1)      --records R  round records in each body (default 10)\n";


enum class Endpoint { Stats, Odds, Time };

// Builds the nth request. The number n goes into the device id of uploads and odds requests, so
// different numbers look like different devices; the time request does not use it.
http::request<http::string_body> Request(Endpoint endpoint, int records, int n) {
    if (endpoint == Endpoint::Stats) {
        http::request<http::string_body> req(http::verb::post, server::kStatsPath, 11);
        req.body() = bench::UploadBody(records, n);
        // Sets Content-Length from the body, so it has to follow the assignment of the body.
        req.prepare_payload();
        return req;
    }
    std::string target = endpoint == Endpoint::Time ? server::kTimePath : server::kOddsPath;
    if (endpoint == Endpoint::Odds) {
        // Room for 32 hex digits and the terminating zero. For n = 1000000 the id is 27 zeros
        // followed by f4240.
        char id[33];
        std::snprintf(id, sizeof id, "%032x", static_cast<unsigned>(n));
        target += std::string("?gameid=8&version=3.0&macimei=") + id;
    }
    return http::request<http::string_body>(http::verb::get, target, 11);
}

// Accepts a string only when all of it is one number: "10" passes, while "10x", "+10" and an empty
// string fail.
bool ToInt(const std::string& s, int64_t& v) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
}

// The counters are atomic because the senders raise them during the run. The latencies are a plain
// vector and need the mutex while senders are running.
struct Totals {
    std::mutex mutex;
    std::vector<double> latencies;  // ms
    std::atomic<int64_t> ok{0}, failed{0}, unsent{0};
};

// One connection: its share of the schedule, each request planned at start + k / rate.
// Every connection is open before the first planned send, so connection set-up is not counted as latency.
struct StartLine {
    // start is an ordinary field and relies on the latches. Main writes it after connected has
    // reached zero and before it releases go, and senders read it only once they have passed go.
    std::latch connected, go{1};
    Clock::time_point start;
    explicit StartLine(int connections) : connected(connections) {}
};

void Sender(uint16_t port, Endpoint endpoint, int index, int connections, double rate, double seconds, int records,
            StartLine& line, Totals& totals) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    beast::error_code ec;
    auto connect = [&] {
        // Closing first lets the same stream be used again after a failure. A failed connect is
        // not reported here: the next write fails and is counted.
        stream.close();
        stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
        if (!ec) stream.socket().set_option(tcp::no_delay(true), ec);
    };
    connect();
    // Counted down even when the connection failed, or main would wait for this thread forever.
    line.connected.count_down();
    line.go.wait();
    const Clock::time_point start = line.start;
    const Clock::time_point end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<double> mine;
    beast::flat_buffer buffer;
    for (int64_t k = 0;; ++k) {
        // Connections take turns on one timetable. At 1000 requests a second over 4 connections,
        // connection 1 sends at 1, 5 and 9 ms, and together they fill each slot once.
        const double at = (index + k * connections) / rate;
        if (at >= seconds) break;
        // The run ends on time: what a slow server kept from being sent counts against it, rather than
        // stretching the run.
        if (Clock::now() >= end) {
            // Counts the current slot and all later ones of this connection. At 1000 a second for
            // 10 s on one connection, stopping at k = 9990 leaves 10 unsent.
            for (; (index + k * connections) / rate < seconds; ++k) ++totals.unsent;
            break;
        }
        const Clock::time_point planned = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(at));
        // Returns at once when the planned time has passed, so a sender that is behind sends its
        // backlog without pauses.
        std::this_thread::sleep_until(planned);
        // Each connection has its own block of a million numbers, which keeps them apart as long
        // as none plans more requests than that.
        http::request<http::string_body> req = Request(endpoint, records, static_cast<int>(index * 1000000 + k));
        req.set(http::field::host, "127.0.0.1");
        http::response<http::string_body> res;
        ec = {};
        http::write(stream, req, ec);
        if (!ec) http::read(stream, buffer, res, ec);
        // A transport error and any status but 200 count alike. No latency is recorded, and a new
        // connection is made before the next slot.
        if (ec || res.result_int() != 200) {
            ++totals.failed;
            connect();
            continue;
        }
        // Timed from the plan, not from the write: a request sent 30 ms late and answered in 2 ms
        // counts as 32 ms.
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - planned).count());
        ++totals.ok;
    }
    // Results are merged once, at the end, so senders do not wait for each other during the run.
    std::lock_guard<std::mutex> lock(totals.mutex);
    totals.latencies.insert(totals.latencies.end(), mine.begin(), mine.end());
}

// Takes the element at index p * size of the sorted order: of 1000 values, p = 0.99 gives index
// 990. The index is capped so that p = 1 stays inside. nth_element puts only that element in its
// sorted place, so v comes back reordered.
double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    const size_t at = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
    return v[at];
}

// The CPU (user + system, seconds) and the peak and current resident memory (KiB) of a process, from /proc.
struct ProcessFigures {
    double cpu = 0;
    long peakKiB = 0, nowKiB = 0;
};

ProcessFigures Figures(pid_t pid) {
    ProcessFigures f;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // Fields after the command's closing parenthesis: state is the 3rd field, utime and stime the 14th and 15th.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    std::string field;
    long ticks = 0;
    // The text after the parenthesis begins with field 3, hence the start value. If the process is
    // gone the line is empty, the loop does not run and the CPU time stays 0.
    for (int at = 3; rest >> field && at <= 15; ++at) {
        if (at == 14 || at == 15) ticks += std::stol(field);
    }
    // The kernel counts in clock ticks: at 100 a second, 250 ticks are 2.5 s.
    f.cpu = static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    while (std::getline(status, line)) {
        // rfind with position 0 tests for a prefix. The 6 skips the label and its colon, and atol
        // stops at the unit after the number.
        if (line.rfind("VmHWM:", 0) == 0) f.peakKiB = std::atol(line.c_str() + 6);
        if (line.rfind("VmRSS:", 0) == 0) f.nowKiB = std::atol(line.c_str() + 6);
    }
    return f;
}

// The server in a child process: it writes its port (0 when it failed, then the reason) to report, and stops
// once stop is closed.
[[noreturn]] void RunServer(server::ServerOptions options, int report, int stop) {
    server::Server own(std::move(options));
    std::string error;
    const bool started = own.Start(error);
    // The parent reads up to the newline. A bare number means success, while "0 " and a reason is
    // not a whole number and so fails its parse.
    const std::string line = (started ? std::to_string(own.gamePort()) : "0 " + error) + "\n";
    if (write(report, line.data(), line.size()) < 0) _exit(1);
    close(report);
    char byte;
    // read blocks until every write end of the pipe is closed and then returns 0. That also
    // happens when the parent dies, so the server does not outlive it.
    while (started && read(stop, &byte, 1) > 0) {
    }
    own.Stop();
    // _exit skips the exit handlers and stdio buffers that the child inherited from the parent
    // through fork.
    _exit(started ? 0 : 1);
}

std::string DefaultOddsFile() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the path is relative to the current directory instead.
    return ec ? "package/GLData.data" : (self.parent_path() / "package" / "GLData.data").string();
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> flags;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Arguments come in pairs of flag and value. A flag given twice keeps its last value.
        if (arg == "--help" || i + 1 >= argc || arg.rfind("--", 0) != 0) {
            std::cerr << kUsage;
            return arg == "--help" ? 0 : 2;
        }
        flags[arg] = argv[++i];
    }
    int64_t rate = 1000, seconds = 10, connections = 1, records = 10, port = 0;
    for (auto& [flag, value] : std::map<std::string, int64_t*>{
             {"--rate", &rate}, {"--seconds", &seconds}, {"--connections", &connections}, {"--records", &records},
             {"--port", &port}}) {
        // Zero passes here because it has a meaning for two of the flags: port 0 starts an own
        // server, and 0 records gives a body without any. The other three are checked further
        // down.
        if (flags.count(flag) && (!ToInt(flags[flag], *value) || *value < 0)) {
            std::cerr << "mirefin-server-bench: " << flag << " takes a whole number\n";
            return 2;
        }
    }
    Endpoint endpoint = Endpoint::Stats;
    if (flags.count("--endpoint")) {
        const std::string& e = flags["--endpoint"];
        if (e == "odds") {
            endpoint = Endpoint::Odds;
        } else if (e == "time") {
            endpoint = Endpoint::Time;
        } else if (e != "stats") {
            std::cerr << "mirefin-server-bench: --endpoint is stats, odds or time\n";
            return 2;
        }
    }
    if (rate <= 0 || connections <= 0 || seconds <= 0) {
        std::cerr << "mirefin-server-bench: --rate, --connections and --seconds must be above 0\n";
        return 2;
    }

    pid_t child = 0;
    int stopServer = -1;
    std::filesystem::path temp;
    if (port == 0) {
        server::ServerOptions o;
        if (flags.count("--database")) {
            o.database = flags["--database"];
        } else {
            // The process id in the name keeps runs at the same time out of each other's database.
            temp = std::filesystem::temp_directory_path() / ("mirefin-bench-" + std::to_string(::getpid()));
            std::filesystem::create_directories(temp);
            o.database = (temp / "bench.db").string();
        }
        // A "=" or a leading "postgres" marks a PostgreSQL connection string, which is no place
        // for a file. A path gets its spool beside it: bench.db gives bench.db.spool.
        o.spool = o.database.find('=') == std::string::npos && o.database.rfind("postgres", 0) != 0
                      ? o.database + ".spool"
                      : (std::filesystem::temp_directory_path() / "mirefin-bench.spool").string();
        o.oddsFile = flags.count("--odds-file") ? flags["--odds-file"] : DefaultOddsFile();
        // Port 0 lets the system choose a free port, so the child has to report which one it got.
        o.gameListen = "127.0.0.1:0";
        o.operatorListen = "127.0.0.1:0";
        // All senders come from the same loopback address, so the limit per address must exceed
        // their number.
        o.limits.connectionsPerAddress = static_cast<int>(connections) + 16;
        o.threads = 2;
        // Started before any thread of this process, so the child forks a process with one thread.
        int report[2], stop[2];
        if (pipe(report) != 0 || pipe(stop) != 0) {
            std::perror("mirefin-server-bench: pipe");
            return 1;
        }
        child = fork();
        if (child < 0) {
            std::perror("mirefin-server-bench: fork");
            return 1;
        }
        if (child == 0) {
            // The child must give up its copy of the write end of stop. While it held one, its own
            // read would never see the end.
            close(report[0]);
            close(stop[1]);
            RunServer(o, report[1], stop[0]);
        }
        // Likewise, with the parent's write end closed, the read loop below ends even if the child
        // dies before it reports.
        close(report[1]);
        close(stop[0]);
        stopServer = stop[1];
        std::string answer;
        char c;
        while (read(report[0], &c, 1) == 1 && c != '\n') answer += c;
        close(report[0]);
        // The answer is empty when the child died early. Otherwise substr(2) drops the "0 " in
        // front of the reason.
        if (!ToInt(answer, port) || port == 0) {
            std::cerr << "mirefin-server-bench: "
                      << (answer.size() > 2 ? answer.substr(2) : std::string("the server did not start")) << "\n";
            close(stopServer);
            waitpid(child, nullptr, 0);
            if (!temp.empty()) std::filesystem::remove_all(temp);
            return 1;
        }
    }

    Totals totals;
    StartLine line(static_cast<int>(connections));
    std::vector<std::thread> senders;
    for (int i = 0; i < connections; ++i) {
        senders.emplace_back(Sender, static_cast<uint16_t>(port), endpoint, i, static_cast<int>(connections),
                             static_cast<double>(rate), static_cast<double>(seconds), static_cast<int>(records),
                             std::ref(line), std::ref(totals));
    }
    line.connected.wait();
    // Taken after the connections are open and before any request is sent, so their set-up is not
    // charged to the run.
    const ProcessFigures before = child ? Figures(child) : ProcessFigures{};
    // The 50 ms give the waiting threads time to wake before the first planned send.
    line.start = Clock::now() + std::chrono::milliseconds(50);
    const Clock::time_point start = line.start;
    line.go.count_down();
    // After the joins no sender is left, so the latencies can be read without the mutex.
    for (std::thread& t : senders) t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // Must be read before the server is stopped, as its /proc entry goes away with it.
    const ProcessFigures after = child ? Figures(child) : ProcessFigures{};
    std::vector<double>& l = totals.latencies;
    // The order must follow the Endpoint enumerators, which serve as the index.
    static constexpr const char* kNames[] = {"stats", "odds", "time"};
    std::printf("%s: rate %lld/s planned, %.0f/s answered 200; %lld ok, %lld failed, %lld not sent by the end; "
                "connections %lld",
                kNames[static_cast<int>(endpoint)], static_cast<long long>(rate),
                static_cast<double>(totals.ok) / elapsed, static_cast<long long>(totals.ok.load()),
                static_cast<long long>(totals.failed.load()), static_cast<long long>(totals.unsent.load()),
                static_cast<long long>(connections));
    if (endpoint == Endpoint::Stats) std::printf("; records %lld", static_cast<long long>(records));
    std::printf("\nlatency from the planned send: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", Percentile(l, 0.5),
                Percentile(l, 0.99), l.empty() ? 0.0 : *std::max_element(l.begin(), l.end()));
    if (child) {
        // The database's own processes (PostgreSQL) are not counted.
        std::printf("server process %d: cpu %.2f s in %.1f s (%.0f%% of a core), rss peak %ld MiB, at the end %ld MiB\n",
                    static_cast<int>(child), after.cpu - before.cpu, elapsed,
                    100 * (after.cpu - before.cpu) / elapsed, after.peakKiB / 1024, after.nowKiB / 1024);
        // Closing the pipe is what tells the server to stop. Waiting first would block forever.
        close(stopServer);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "mirefin-server-bench: the server did not stop cleanly\n");
    }
    if (!temp.empty()) std::filesystem::remove_all(temp);
    // A request that failed or was never sent makes the exit code 1, so a script can tell whether
    // the server kept up with the rate.
    return totals.failed > 0 || totals.unsent > 0 ? 1 : 0;
}
