#include "server/Spool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace server {

namespace {

constexpr char kMagic[4] = {'M', 'S', 'P', '1'};

void PutU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

bool GetU64(const std::string& in, size_t& at, uint64_t& v) {
    if (in.size() - at < 8) return false;
    v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    at += 8;
    return true;
}

bool GetBytes(const std::string& in, size_t& at, std::string& out) {
    uint64_t size = 0;
    if (!GetU64(in, at, size) || in.size() - at < size) return false;
    out.assign(in, at, size);
    at += size;
    return true;
}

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

bool Spool::Append(const std::vector<IncomingUpload>& uploads) {
    std::string bytes;
    for (const IncomingUpload& u : uploads) {
        bytes.append(kMagic, sizeof kMagic);
        PutU64(bytes, static_cast<uint64_t>(u.time));
        PutU64(bytes, u.peer.size());
        bytes += u.peer;
        PutU64(bytes, u.body.size());
        bytes += u.body;
    }
    const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::vector<IncomingUpload> Spool::Read() const {
    std::ifstream in(m_path, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<IncomingUpload> list;
    size_t at = 0;
    while (all.size() - at >= sizeof kMagic && std::memcmp(all.data() + at, kMagic, sizeof kMagic) == 0) {
        size_t next = at + sizeof kMagic;
        IncomingUpload u;
        uint64_t time = 0;
        if (!GetU64(all, next, time) || !GetBytes(all, next, u.peer) || !GetBytes(all, next, u.body)) break;
        u.time = static_cast<int64_t>(time);
        list.push_back(std::move(u));
        at = next;
    }
    return list;
}

bool Spool::Empty() const {
    struct stat st {};
    return ::stat(m_path.c_str(), &st) != 0 || st.st_size == 0;
}

bool Spool::Clear() {
    const int fd = ::open(m_path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return Empty();
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace server
