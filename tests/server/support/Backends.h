// A fresh database on either backend for one test: an SQLite file in a temporary directory, or a new database
// in the throwaway PostgreSQL cluster that CTest starts (its conninfo file is named by MIREFIN_TEST_PG_FILE).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "server/Sql.h"
#include "support/TempDir.h"

namespace test {

enum class Backend { Sqlite, Postgres };

inline std::string BackendName(const testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

// The cluster's conninfo (to its "postgres" database), "" when the fixture did not run.
inline std::string PostgresAdminConninfo() {
    const char* file = std::getenv("MIREFIN_TEST_PG_FILE");
    std::string text = file ? readFile(file) : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

class TestDatabase {
public:
    explicit TestDatabase(Backend backend) : m_backend(backend) {
        if (backend == Backend::Sqlite) {
            m_target = m_dir.file("server.db");
            return;
        }
        m_admin = PostgresAdminConninfo();
        if (m_admin.empty()) {
            ADD_FAILURE() << "no PostgreSQL cluster: run the test through ctest (fixture server_pg)";
            return;
        }
        static std::atomic<int> counter{0};
        m_name = "t" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        std::string error;
        std::unique_ptr<server::SqlConnection> admin = server::OpenDatabase(m_admin, error);
        if (!admin) {
            ADD_FAILURE() << error;
            return;
        }
        server::SqlResult made = admin->script("CREATE DATABASE " + m_name);
        if (!made) {
            ADD_FAILURE() << made.error;
            m_name.clear();
            return;
        }
        m_target = m_admin.substr(0, m_admin.find("dbname=")) + "dbname=" + m_name;
    }
    ~TestDatabase() {
        if (m_name.empty()) return;
        std::string error;
        if (std::unique_ptr<server::SqlConnection> admin = server::OpenDatabase(m_admin, error)) {
            admin->script("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
        }
    }
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // What --database takes.
    const std::string& target() const { return m_target; }
    const std::string& dir() const { return m_dir.path(); }
    Backend backend() const { return m_backend; }
    // The database's name in the cluster (PostgreSQL only).
    const std::string& name() const { return m_name; }
    const std::string& admin() const { return m_admin; }

private:
    Backend m_backend;
    TempDir m_dir;
    std::string m_target, m_admin, m_name;
};

}  // namespace test
