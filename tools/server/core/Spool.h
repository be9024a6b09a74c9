// The local spool: what could not be committed (uploads, and the records of odds requests and refusals beside
// them), appended and synced before an upload is acknowledged, and replayed in order once the database is back.
// A record torn by a crash was never acknowledged; it is dropped at start, before anything is appended behind it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/Storage.h"

namespace server {

class Spool {
public:
    explicit Spool(std::string path) : m_path(std::move(path)) {}

    // Appends and syncs the whole batch, or returns false with the reason (the file then as it was).
    bool Append(const WriteBatch& batch, std::string* error = nullptr);
    // The whole records in order; a torn tail is left out. whole: the bytes they take.
    WriteBatch Read(uint64_t* whole = nullptr) const;
    // Cuts off a torn tail; the bytes it held.
    uint64_t DropTornTail();
    bool Empty() const;
    // Empties the file once its records are committed.
    bool Clear();
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace server
