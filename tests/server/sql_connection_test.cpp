// Rows in many at once and back, on both backends: every kind of value at its edges, and values whose kind
// is not their column's, which PostgreSQL's binary copy cannot take and its text copy can.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "server/Sql.h"
#include "support/Backends.h"

namespace {

using server::Blob;
using server::SqlValue;
using test::Backend;

// Each test gets a new table with one integer, text, bytes and floating-point column, fills it
// through insertRows and reads it back through Rows. Values go in as one flat list, row after row,
// and come back as optional text, ordered by n so that the checks can use fixed row numbers.
class SqlConnectionTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        std::string error;
        db = server::OpenDatabase(database.target(), error);
        ASSERT_TRUE(db) << error;
        const bool pg = GetParam() == Backend::Postgres;
        ASSERT_TRUE(db->script(std::string("CREATE TABLE t (n BIGINT, s TEXT, b ") + (pg ? "BYTEA" : "BLOB") + ", d " +
                               (pg ? "DOUBLE PRECISION" : "REAL") + ")"));
    }
    std::vector<server::SqlRow> Rows() { return db->exec("SELECT n, s, b, d FROM t ORDER BY n").rows; }

    // Declared before the connection, so the connection is destroyed first and the database is
    // removed after it.
    test::TestDatabase database{GetParam()};
    std::unique_ptr<server::SqlConnection> db;
};

TEST_P(SqlConnectionTest, RowsComeBackAsTheyWent) {
    std::string allBytes;
    for (int c = 0; c < 256; ++c) allBytes += static_cast<char>(c);
    // Twelve values over four columns make three rows: the lowest edge, the nulls and the highest
    // edge. The tab, line breaks and backslash would split or alter a row in a text format that
    // did not escape them.
    const std::vector<SqlValue> values = {
        std::numeric_limits<int64_t>::min(), std::string("tab\there\nline\\back\rreturn"), Blob{allBytes}, 0.1,
        int64_t{0}, nullptr, nullptr, nullptr,
        std::numeric_limits<int64_t>::max(), std::string(), Blob{std::string()}, -1e300,
    };
    ASSERT_TRUE(db->insertRows("t", {"n", "s", "b", "d"}, values));
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], std::to_string(std::numeric_limits<int64_t>::min()));
    EXPECT_EQ(rows[0][1], "tab\there\nline\\back\rreturn");
    EXPECT_EQ(rows[0][2], allBytes);
    // Compared as a number, because the backends need not spell a double alike.
    EXPECT_EQ(std::stod(*rows[0][3]), 0.1);
    EXPECT_EQ(rows[1][0], "0");
    // A null comes back without a value, while the empty text and empty bytes of the next row come
    // back as "".
    EXPECT_FALSE(rows[1][1] || rows[1][2] || rows[1][3]);
    EXPECT_EQ(rows[2][0], std::to_string(std::numeric_limits<int64_t>::max()));
    EXPECT_EQ(rows[2][1], "");
    EXPECT_EQ(rows[2][2], "");
    EXPECT_EQ(std::stod(*rows[2][3]), -1e300);
}

TEST_P(SqlConnectionTest, AValueOfAnotherKindThanItsColumnIsStoredByItsText) {
    ASSERT_TRUE(db->insertRows("t", {"n", "s", "b", "d"}, {std::string("7"), int64_t{42}, nullptr, int64_t{3}}));
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "7");
    EXPECT_EQ(rows[0][1], "42");
    EXPECT_EQ(std::stod(*rows[0][3]), 3.0);
}

INSTANTIATE_TEST_SUITE_P(Backends, SqlConnectionTest, testing::Values(Backend::Sqlite, Backend::Postgres),
                         test::BackendName);

}  // namespace
