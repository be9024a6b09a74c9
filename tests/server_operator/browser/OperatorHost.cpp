// The operator page served over cpp-httplib on 127.0.0.1 (a free port, written to a file) with in-memory
// stores, the stand-in previewer and fixed figures, for the browser suite. Operators: "admin" (admin),
// "pub" (publisher) and "locky" (editor), all with the password given.
//   server_operator_host PORT_FILE PASSWORD
#include <httplib.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>

#include "operator/Accounts.h"
#include "operator/MemoryStores.h"
#include "operator/Site.h"

namespace {

// The values are fixed apart from the problem times, which count back from now, so the browser
// suite can compare what it sees with known figures.
oper::Dashboard SampleFigures(int64_t now) {
    oper::Dashboard d;
    d.devices = 412;
    d.identifiers = 388;
    // The remainder spreads the bars without randomness: day 0 gives 300, day 3 gives 300 + 411 =
    // 711, and day 4 wraps to 300 + 548 % 500 = 348. Every value stays between 300 and 799.
    for (int day = 0; day < 14; ++day) {
        char name[16];
        std::snprintf(name, sizeof name, "2026-12-%02d", day + 1);
        d.roundsPerDay.push_back({name, 300 + (day * 137) % 500});
    }
    // Third value over second gives 0.97, 0.94, 0.97 and 1.07, so the last row is the only one
    // above 1.
    d.returns = {{0, 120000, 116400, 0.012, 0.962, 1}, {1, 80000, 75200, 0.018, 0.948, 1},
                 {2, 40000, 38800, 0.031, 0.951, 1}, {3, 9000, 9630, 0.08, 0.93, 1}};
    d.catches = {{1, 5200, 3120}, {2, 3100, 800}, {3, 1500, 96}, {4, 420, 2}, {5, 230, 9}, {6, 110, 3}};
    // An identifier full of characters that HTML or a URL gives a meaning to. It is used in two of
    // the lists below, so both have to escape it, and %41 would turn into A if something decoded
    // it once too often.
    const std::string hostile = "dev|7@a+b%41<script>alert(1)</script>";
    d.freeGold = {{"9f2c4e1a7b3d5f60a1b2c3d4e5f60718", 3}, {hostile, 1}};
    d.problems = {{now - 3600, hostile, "203.0.113.5", "torn record: 3 of 9 fields"},
                  {now - 60, "0123456789abcdef0123456789abcdef", "198.51.100.2", "number beyond 32 bits"}};
    return d;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: server_operator_host PORT_FILE PASSWORD\n";
        return 2;
    }
    oper::SystemClock clock;
    oper::MemoryOperators operators;
    oper::MemorySessions sessions;
    oper::MemorySetupTokens setup;
    oper::MemoryAudit audit;
    oper::MemoryOddsVersions versions(rules::OddsTables::BuiltIn(), clock.Now());
    oper::MemoryDrafts drafts;
    oper::FixedFigures figures;
    figures.data = SampleFigures(clock.Now());
    oper::FormulaPreviewer previewer;
    oper::Accounts accounts(operators, sessions, setup, audit, oper::PasswordLimits::Interactive());
    const std::string password = argv[2];
    for (auto [name, role] : {std::pair{"admin", oper::Role::Admin}, std::pair{"pub", oper::Role::Publisher},
                              std::pair{"locky", oper::Role::Editor}})
        if (accounts.Add(name, role, password, {"", "console"}, clock.Now()) != oper::AccountChange::Ok) {
            std::cerr << "cannot add " << name << "\n";
            return 1;
        }

    httplib::Server server;
    // The port must be known before the site is built, because the site's allowed origin contains
    // it.
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::cerr << "cannot listen on 127.0.0.1\n";
        return 1;
    }
    oper::Site site({false, {"http://127.0.0.1:" + std::to_string(port)}},
                    {accounts, operators, audit, versions, drafts, figures, previewer, clock});
    std::mutex lock;  // the site and its stores are single-threaded; the server is not
    auto handle = [&](const httplib::Request& in, httplib::Response& out, const std::string& body) {
        oper::Request r;
        r.method = in.method;
        r.path = in.path;
        // The query is cut from the raw target, so the site gets it still encoded and does its own
        // parsing. Without a question mark it stays empty.
        const size_t q = in.target.find('?');
        if (q != std::string::npos) r.query = in.target.substr(q + 1);
        // The site looks headers up by lower-case name. A repeated header keeps the value stored
        // first, since emplace does not overwrite.
        for (const auto& [k, v] : in.headers) {
            std::string name = k;
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            r.headers.emplace(name, v);
        }
        r.body = body;
        r.peer = in.remote_addr;
        oper::Response answer;
        {
            std::lock_guard<std::mutex> hold(lock);
            answer = site.Handle(r);
        }
        out.status = answer.status;
        // The content type is held back because set_content takes it as an argument. The other
        // headers are copied as they are.
        std::string type = "text/plain";
        for (const auto& [k, v] : answer.headers) {
            if (k == "Content-Type") type = v;
            else out.headers.emplace(k, v);
        }
        out.set_content(answer.body, type.c_str());
    };
    auto plain = [&](const httplib::Request& in, httplib::Response& out) { handle(in, out, in.body); };
    // The editor's form is larger than the library's own limit for form bodies, which a handler that reads
    // the body itself does not apply.
    auto reading = [&](const httplib::Request& in, httplib::Response& out, const httplib::ContentReader& reader) {
        std::string body;
        // Returning false stops the read once the body passes 1048576 bytes. A body of exactly
        // that size is still read whole.
        reader([&](const char* data, size_t size) {
            body.append(data, size);
            return body.size() <= (1u << 20);
        });
        handle(in, out, body);
    };
    server.Get(".*", plain);
    server.Delete(".*", plain);
    server.Post(".*", reading);
    server.Put(".*", reading);
    {
        // The inner scope closes the file before the server starts to accept, so the port is on
        // disk by the time the call below blocks.
        std::ofstream file(argv[1]);
        file << port << "\n";
    }
    std::cout << "operator page on http://127.0.0.1:" << port << std::endl;
    server.listen_after_bind();
    return 0;
}
