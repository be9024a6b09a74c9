// The local spool: what could not be committed (uploads, and the records of odds requests and refusals beside
// them), appended and synced before an upload is acknowledged, and replayed in order once the database is back.
// A record torn by a crash was never acknowledged.
#pragma once

#include <string>
#include <vector>

#include "server/Storage.h"

namespace server {

class Spool {
public:
    explicit Spool(std::string path) : m_path(std::move(path)) {}

    // Appends and syncs the whole batch, or returns false (nothing acknowledged then).
    bool Append(const WriteBatch& batch);
    // The whole records in order; a torn tail is left out.
    WriteBatch Read() const;
    bool Empty() const;
    // Empties the file once its records are committed.
    bool Clear();
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace server
