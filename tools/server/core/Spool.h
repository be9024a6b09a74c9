// The local spool: uploads that could not be committed, appended and synced before they are acknowledged,
// and replayed in order once the database is back. A record torn by a crash was never acknowledged.
#pragma once

#include <string>
#include <vector>

#include "server/Storage.h"

namespace server {

class Spool {
public:
    explicit Spool(std::string path) : m_path(std::move(path)) {}

    // Appends and syncs every upload, or returns false (nothing acknowledged then).
    bool Append(const std::vector<IncomingUpload>& uploads);
    // The whole records in order; a torn tail is left out.
    std::vector<IncomingUpload> Read() const;
    bool Empty() const;
    // Empties the file once its records are committed.
    bool Clear();
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace server
