// mirefin-server-bench: statistics uploads at a fixed rate over loopback, latency counted from the planned
// send (so a server that falls behind shows it, rather than slowing the sender). Starts its own server over
// the given database, or aims at a running one.
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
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

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr const char* kUsage =
    "usage: mirefin-server-bench [--database D | --port P] [--rate N] [--seconds S] [--connections C] [--records R]\n"
    "  --database D   start a server over D (SQLite path or PostgreSQL conninfo); default: a fresh SQLite file\n"
    "                 in a temporary directory\n"
    "  --port P       send to a server already listening on 127.0.0.1:P instead\n"
    "  --odds-file F  the odds file a fresh database starts from (default: package/ beside the binary)\n"
    "  --rate N       uploads a second, all connections together (default 1000)\n"
    "  --seconds S    how long (default 10)\n"
    "  --connections C  (default 1)      --records R  round records in each body (default 10)\n";

std::string Body(int records, int n) {
    std::string text = "text=|Android8|English|1|bench-device-" + std::to_string(n);
    for (int i = 0; i < 31; ++i) text += "|" + std::to_string(i);
    text += "|";
    for (int r = 1; r <= records; ++r) text += "@" + std::to_string(r) + ",50,20,2,1,20,10,2#0#0#0#0#,0#1#0#0#0#";
    return text;
}

bool ToInt(const std::string& s, int64_t& v) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
}

struct Totals {
    std::mutex mutex;
    std::vector<double> latencies;  // ms
    std::atomic<int64_t> ok{0}, failed{0};
};

// One connection: its share of the schedule, each request planned at start + k / rate.
// Every connection is open before the first planned send, so connection set-up is not counted as latency.
struct StartLine {
    std::latch connected, go{1};
    Clock::time_point start;
    explicit StartLine(int connections) : connected(connections) {}
};

void Sender(uint16_t port, int index, int connections, double rate, double seconds, int records, StartLine& line,
            Totals& totals) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    beast::error_code ec;
    auto connect = [&] {
        stream.close();
        stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
        if (!ec) stream.socket().set_option(tcp::no_delay(true), ec);
    };
    connect();
    line.connected.count_down();
    line.go.wait();
    const Clock::time_point start = line.start;
    std::vector<double> mine;
    beast::flat_buffer buffer;
    for (int64_t k = 0;; ++k) {
        const double at = (index + k * connections) / rate;
        if (at >= seconds) break;
        const Clock::time_point planned = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(at));
        std::this_thread::sleep_until(planned);
        http::request<http::string_body> req(http::verb::post, server::kStatsPath, 11);
        req.set(http::field::host, "127.0.0.1");
        req.body() = Body(records, static_cast<int>(index * 1000000 + k));
        req.prepare_payload();
        http::response<http::string_body> res;
        ec = {};
        http::write(stream, req, ec);
        if (!ec) http::read(stream, buffer, res, ec);
        if (ec || res.result_int() != 200) {
            ++totals.failed;
            connect();
            continue;
        }
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - planned).count());
        ++totals.ok;
    }
    std::lock_guard<std::mutex> lock(totals.mutex);
    totals.latencies.insert(totals.latencies.end(), mine.begin(), mine.end());
}

double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    const size_t at = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
    return v[at];
}

std::string DefaultOddsFile() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? "package/GLData.data" : (self.parent_path() / "package" / "GLData.data").string();
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> flags;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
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
        if (flags.count(flag) && (!ToInt(flags[flag], *value) || *value < 0)) {
            std::cerr << "mirefin-server-bench: " << flag << " takes a whole number\n";
            return 2;
        }
    }
    if (rate <= 0 || connections <= 0 || seconds <= 0) {
        std::cerr << "mirefin-server-bench: --rate, --connections and --seconds must be above 0\n";
        return 2;
    }

    std::unique_ptr<server::Server> own;
    std::filesystem::path temp;
    if (port == 0) {
        server::ServerOptions o;
        if (flags.count("--database")) {
            o.database = flags["--database"];
        } else {
            temp = std::filesystem::temp_directory_path() / ("mirefin-bench-" + std::to_string(::getpid()));
            std::filesystem::create_directories(temp);
            o.database = (temp / "bench.db").string();
        }
        o.spool = o.database.find('=') == std::string::npos && o.database.rfind("postgres", 0) != 0
                      ? o.database + ".spool"
                      : (std::filesystem::temp_directory_path() / "mirefin-bench.spool").string();
        o.oddsFile = flags.count("--odds-file") ? flags["--odds-file"] : DefaultOddsFile();
        o.gameListen = "127.0.0.1:0";
        o.operatorListen = "127.0.0.1:0";
        o.limits.connectionsPerAddress = static_cast<int>(connections) + 16;
        o.threads = 2;
        own = std::make_unique<server::Server>(o);
        std::string error;
        if (!own->Start(error)) {
            std::cerr << "mirefin-server-bench: " << error << "\n";
            return 1;
        }
        port = own->gamePort();
    }

    Totals totals;
    StartLine line(static_cast<int>(connections));
    std::vector<std::thread> senders;
    for (int i = 0; i < connections; ++i) {
        senders.emplace_back(Sender, static_cast<uint16_t>(port), i, static_cast<int>(connections),
                             static_cast<double>(rate), static_cast<double>(seconds), static_cast<int>(records),
                             std::ref(line), std::ref(totals));
    }
    line.connected.wait();
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    line.start = Clock::now() + std::chrono::milliseconds(50);
    const Clock::time_point start = line.start;
    line.go.count_down();
    for (std::thread& t : senders) t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    auto cpu = [](const rusage& r) {
        return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
               static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
    };
    std::vector<double>& l = totals.latencies;
    std::printf("rate %lld/s planned, %.0f/s acknowledged; %lld ok, %lld failed; connections %lld; records %lld\n",
                static_cast<long long>(rate), static_cast<double>(totals.ok) / elapsed, static_cast<long long>(totals.ok.load()),
                static_cast<long long>(totals.failed.load()), static_cast<long long>(connections),
                static_cast<long long>(records));
    std::printf("latency from the planned send: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", Percentile(l, 0.5),
                Percentile(l, 0.99), l.empty() ? 0.0 : *std::max_element(l.begin(), l.end()));
    std::printf("process (server%s and sender): cpu %.2f s for %.1f s, max rss %ld MiB\n", own ? "" : " elsewhere",
                cpu(after) - cpu(before), elapsed, after.ru_maxrss / 1024);
    if (own) own->Stop();
    own.reset();
    if (!temp.empty()) std::filesystem::remove_all(temp);
    return totals.failed > 0 ? 1 : 0;
}
