// "mirefin-server operator ...": the passwords from stdin when it is not a terminal, on each backend.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "server/Server.h"
#include "server/support/Backends.h"
#include "site/OperatorSite.h"

namespace {

using test::Backend;

struct Outcome {
    // Stays -1 when the command could not be started or did not exit by itself, so it matches none
    // of the expected exit codes.
    int status = -1;
    std::string out;
};

// The server binary with these arguments and this text on its stdin; stdout and stderr together.
Outcome RunServer(const std::string& database, const std::string& args, const std::string& input) {
    // printf takes the input as its format and turns a written backslash-n into a line break, so
    // callers pass "\\n". Input and database name stand in single quotes and must not contain one,
    // and a % in the input would be read as a format. Empty input gives the server an immediate
    // end of file.
    const std::string command = "printf '" + input + "' | '" MIREFIN_SERVER_BINARY "' " + args +
                                " --database '" + database + "' 2>&1";
    Outcome r;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    // A shell pipeline ends with the status of its last command, here the server and not printf.
    const int raw = ::pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

class OperatorCommands : public testing::TestWithParam<Backend> {};

TEST_P(OperatorCommands, AddListPasswdAndDisable) {
    test::TestDatabase db(GetParam());
    const std::string twice = "a long enough password\\na long enough password\\n";
    // The rows run in order on one database and build on each other: ana must be added before her
    // name can be taken, and disabled before she counts as unknown. Status 0 is success, 1 a
    // request that was understood but refused, and 2 a mistake in the arguments themselves.
    struct Case {
        const char* args;
        std::string input;
        int status;
        const char* says;
    } cases[] = {
        {"operator add ana --role editor", twice, 0, "operator ana added as editor"},
        {"operator add ana --role admin", twice, 1, "that name is taken"},
        {"operator add bo --role admin", "a long enough password\\nanother password\\n", 1, "the passwords differ"},
        {"operator add bo --role boss", twice, 2, "--role is one of"},
        {"operator add bo --role admin", "", 1, "no password read"},
        {"operator add bo --role admin", "short\\nshort\\n", 1, "at least 10 characters"},
        {"operator add Bo --role admin", twice, 2, "a name is"},
        {"operator add cy", twice, 0, "operator cy added as viewer"},
        {"operator passwd ana", "new long password\\nnew long password\\n", 0, "password changed"},
        {"operator passwd nobody", twice, 1, "no such operator"},
        {"operator disable ana", "", 0, "operator ana disabled"},
        {"operator disable ana", "", 1, "no enabled operator ana"},
        {"operator passwd ana", twice, 1, "no such operator"},
        {"operator list", "", 0, "ana\teditor\t"},
        {"operator frobnicate", "", 2, "usage:"},
    };
    for (const Case& c : cases) {
        const Outcome r = RunServer(db.target(), c.args, c.input);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
    // A disabled operator stays in the list, marked as such, though passwd no longer finds the
    // name. The failed attempts to add bo must have left no row.
    const Outcome list = RunServer(db.target(), "operator list", "");
    EXPECT_NE(list.out.find("\tdisabled\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("cy\tviewer\t"), std::string::npos) << list.out;
    EXPECT_EQ(list.out.find("bo\t"), std::string::npos) << list.out;

    // What the console did is audited, and a disabled operator cannot log in.
    std::string error;
    // The commands have finished, so the test opens the same database itself and looks at what
    // they left in it.
    std::unique_ptr<server::Storage> storage = server::OpenMigrated(db.target(), error);
    ASSERT_TRUE(storage) << error;
    server::SqlResult rows = storage->Exec("SELECT peer, action FROM audit ORDER BY id");
    std::vector<std::string> actions;
    for (const server::SqlRow& row : rows.rows) {
        EXPECT_EQ(*row[0], "console");
        actions.push_back(*row[1]);
    }
    // Four rows, for the four commands that changed something: ana and cy added, ana's password
    // changed, ana disabled. The refused commands and the listings write none.
    EXPECT_EQ(actions, (std::vector<std::string>{"operator added", "operator added", "password changed",
                                                 "operator disabled"}));
    site::OperatorStores stores(*storage);
    // This is the password ana was changed to, so the refusal comes from the account being
    // disabled. The login of cy below shows that a login through these stores does work.
    EXPECT_EQ(stores.accounts.Login("ana", "new long password", "127.0.0.1", 1'800'000'000).outcome,
              oper::LoginOutcome::Refused);
    EXPECT_EQ(stores.accounts.Login("cy", "a long enough password", "127.0.0.1", 1'800'000'000).outcome,
              oper::LoginOutcome::Ok);
}

// With no operator, a start whose output is not a terminal issues no setup link (it is a credential, and
// that output may be a log file): it says how to add the first operator instead.
TEST_P(OperatorCommands, AStartWithoutATerminalPrintsNoSetupLink) {
    test::TestDatabase db(GetParam());
    const std::string ports = db.dir() + "ports";
    // Port 0 lets the system pick free ports, so test runs do not collide. The port file tells the
    // script below that the server is up.
    const std::string serve = "'" MIREFIN_SERVER_BINARY "' --database '" + db.target() + "' --odds-file '" +
                              std::string(MIREFIN_PACKAGE_DIR) + "/GLData.data' --spool '" + db.dir() +
                              "spool' --game-listen 127.0.0.1:0 --operator-listen 127.0.0.1:0 --port-file '" + ports + "'";
    // setsid: no controlling terminal, as under a service manager.
    const std::string command = "setsid sh -c \"" + serve + " </dev/null 2>&1 & pid=\\$!; n=0; "
                                "while [ ! -s '" + ports + "' ] && [ \\$n -lt 200 ]; do sleep 0.05; n=\\$((n+1)); done; "
                                "kill \\$pid; wait \\$pid\"";
    // The script polls for a non-empty port file, at most 200 times 0.05 s or about 10 seconds,
    // then stops the server and waits for it. The \$ keeps the outer shell that popen starts from
    // expanding the variables, which belong to the inner one.
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    ASSERT_TRUE(p);
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    ::pclose(p);
    // Shows that the server really started; otherwise the missing "token=" below would prove
    // nothing.
    EXPECT_NE(out.find("game on"), std::string::npos) << out;
    EXPECT_NE(out.find("no operator yet; add one: mirefin-server operator add NAME --role admin"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("token="), std::string::npos) << out;
}

// The same tests run on both databases, with the backend's name as the test's suffix.
INSTANTIATE_TEST_SUITE_P(Backends, OperatorCommands, testing::Values(Backend::Sqlite, Backend::Postgres),
                         test::BackendName);

}  // namespace
