// The schema as numbered steps; a database holds the number of the last one applied.
#pragma once

#include <string>
#include <vector>

#include "server/Sql.h"

namespace server {

struct Migration {
    int version;
    std::string sql;  // both backends; "{ID}", "{INT}", "{BLOB}" become each one's types
    std::string sqliteOnly, postgresOnly;
};

const std::vector<Migration>& Migrations();
int LatestSchemaVersion();

// The SQL of a migration for a backend.
std::string MigrationSql(const Migration& m, Dialect dialect);

}  // namespace server
