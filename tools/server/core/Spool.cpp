#include "server/Spool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

namespace server {

namespace {

// Opens each record, not just the file, so Read can check at every boundary that it stands on one.
constexpr char kMagic[4] = {'M', 'S', 'P', '1'};

// Low byte first whatever the machine's own order: 258 is written as 2, 1 and six zeros.
void PutU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// Expects at to be no greater than in.size(), or the subtraction would wrap. On false, at and v
// are unchanged.
bool GetU64(const std::string& in, size_t& at, uint64_t& v) {
    if (in.size() - at < 8) return false;
    v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    at += 8;
    return true;
}

bool GetBytes(const std::string& in, size_t& at, std::string& out) {
    uint64_t size = 0;
    // Compares with what is left instead of adding size to at, since a damaged length near 2^64
    // would overflow the sum.
    if (!GetU64(in, at, size) || in.size() - at < size) return false;
    out.assign(in, at, size);
    at += size;
    return true;
}

// write may take fewer bytes than asked, so it goes on from where the last call ended.
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

namespace {

// These letters are on disk: changing one orphans records already spooled.
enum Kind : char { kUpload = 'U', kOddsRequest = 'O', kRefusal = 'R' };

void PutBytes(std::string& out, const std::string& bytes) {
    PutU64(out, bytes.size());
    out += bytes;
}

// The flag byte keeps an absent value apart from an empty string.
void PutOptional(std::string& out, const std::optional<std::string>& v) {
    out += v ? '\1' : '\0';
    if (v) PutBytes(out, *v);
}

bool GetOptional(const std::string& in, size_t& at, std::optional<std::string>& v) {
    if (at >= in.size()) return false;
    const bool present = in[at++] != 0;
    v.reset();
    if (!present) return true;
    std::string bytes;
    if (!GetBytes(in, at, bytes)) return false;
    v = std::move(bytes);
    return true;
}

void Start(std::string& out, Kind kind, int64_t time, const std::string& peer) {
    out.append(kMagic, sizeof kMagic);
    out += static_cast<char>(kind);
    PutU64(out, static_cast<uint64_t>(time));
    PutBytes(out, peer);
}

}  // namespace

bool Spool::Append(const WriteBatch& batch, std::string* error) {
    std::string bytes;
    for (const IncomingUpload& u : batch.uploads) {
        Start(bytes, kUpload, u.time, u.peer);
        PutBytes(bytes, u.body);
    }
    for (const OddsRequestRecord& r : batch.oddsRequests) {
        Start(bytes, kOddsRequest, r.time, r.peer);
        PutOptional(bytes, r.gameid);
        PutOptional(bytes, r.versionAsked);
        PutOptional(bytes, r.macimei);
        PutOptional(bytes, r.versionServed ? std::optional<std::string>(std::to_string(*r.versionServed)) : std::nullopt);
        PutU64(bytes, static_cast<uint64_t>(r.status));
    }
    for (const UploadRefusal& r : batch.refusals) {
        Start(bytes, kRefusal, r.time, r.peer);
        PutU64(bytes, static_cast<uint64_t>(r.status));
        PutU64(bytes, static_cast<uint64_t>(r.length));
    }
    const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    struct stat before {};
    const bool sized = ::fstat(fd, &before) == 0;
    const bool ok = sized && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) {
        if (error) *error = std::strerror(errno);
        // A part written (a full disk) would be a torn record with the next batch's appended behind it.
        if (sized && ::ftruncate(fd, before.st_size) == 0) ::fsync(fd);
    }
    ::close(fd);
    return ok;
}

uint64_t Spool::DropTornTail() {
    struct stat st {};
    if (::stat(m_path.c_str(), &st) != 0) return 0;
    uint64_t whole = 0;
    Read(&whole);
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    if (whole >= size) return 0;
    const int fd = ::open(m_path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    const bool cut = ::ftruncate(fd, static_cast<off_t>(whole)) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    return cut ? size - whole : 0;
}

WriteBatch Spool::Read(uint64_t* whole) const {
    std::ifstream in(m_path, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WriteBatch batch;
    size_t at = 0;
    while (all.size() - at > sizeof kMagic && std::memcmp(all.data() + at, kMagic, sizeof kMagic) == 0) {
        size_t next = at + sizeof kMagic;
        const char kind = all[next++];
        uint64_t time = 0, a = 0, b = 0;
        std::string peer;
        if (!GetU64(all, next, time) || !GetBytes(all, next, peer)) break;
        if (kind == kUpload) {
            IncomingUpload u{static_cast<int64_t>(time), std::move(peer), {}};
            if (!GetBytes(all, next, u.body)) break;
            batch.uploads.push_back(std::move(u));
        } else if (kind == kOddsRequest) {
            OddsRequestRecord r;
            r.time = static_cast<int64_t>(time);
            r.peer = std::move(peer);
            std::optional<std::string> served;
            if (!GetOptional(all, next, r.gameid) || !GetOptional(all, next, r.versionAsked) ||
                !GetOptional(all, next, r.macimei) || !GetOptional(all, next, served) || !GetU64(all, next, a)) {
                break;
            }
            int64_t version = 0;
            if (served && std::from_chars(served->data(), served->data() + served->size(), version).ec == std::errc()) {
                r.versionServed = version;
            }
            r.status = static_cast<int>(a);
            batch.oddsRequests.push_back(std::move(r));
        } else if (kind == kRefusal) {
            if (!GetU64(all, next, a) || !GetU64(all, next, b)) break;
            batch.refusals.push_back({static_cast<int64_t>(time), std::move(peer), static_cast<int>(a), static_cast<int64_t>(b)});
        } else {
            break;
        }
        at = next;
    }
    if (whole) *whole = at;
    return batch;
}

bool Spool::Empty() const {
    struct stat st {};
    return ::stat(m_path.c_str(), &st) != 0 || st.st_size == 0;
}

bool Spool::Clear() {
    const int fd = ::open(m_path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    // The open does not create the file, so a missing one lands here and counts as cleared.
    if (fd < 0) return Empty();
    // Synced so that a crash does not bring back records already committed.
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace server
