// The saves of one record file: atomic replacement, a log line per failure streak, a copy of a file failing its check.
#include "Common/RecordFile.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "Common/InputParse.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

// The text of the error the last failing call left in errno.
std::string ErrnoText(int error) {
    // Zero means that no call recorded a reason, and the message for code 0 would not describe a
    // failure.
    return error != 0 ? std::error_code(error, std::generic_category()).message() : std::string("unknown error");
}

// "NAME" + middle + six letters or digits: what mkstemp makes of "NAME" + middle + "XXXXXX".
bool IsTemporaryOf(std::string_view file, std::string_view name, std::string_view middle) {
    constexpr size_t kRandom = 6;
    // The length test also keeps the substr calls in range. For "a.dat" and ".tmp." the name must
    // have 5 + 5 + 6 = 16 characters.
    if (file.size() != name.size() + middle.size() + kRandom) return false;
    if (file.substr(0, name.size()) != name || file.substr(name.size(), middle.size()) != middle) return false;
    for (char c : file.substr(name.size() + middle.size())) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

}  // namespace

// Only notes the path in m_keep; the copy is made by the next Save to that path. A missing or
// empty file has nothing to keep and leaves m_keep as it was.
void RecordFile::KeepBeforeReplacing(const std::string& path) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return;
    if (st.st_size > 0) {
        m_keep = path;
        eng::logError("%s failed its check; starting from an empty record (the file is kept as %s.broken "
                      "before it is replaced)", path.c_str(), path.c_str());
    } else {
        eng::logError("%s is empty; starting from an empty record", path.c_str());
    }
}

// True tells Save that it may replace the file. On false m_keep stays set, so the file is left
// alone and the next Save tries to keep it again.
bool RecordFile::KeepBroken(const std::string& path, std::string& reason) {
    const std::string kept = path + ".broken";
    std::vector<unsigned char> bytes;
    errno = 0;
    // Asking for one byte more than the limit tells a file of exactly kCopyLimit bytes, which is
    // copied, from a larger one.
    if (!inputparse::ReadFilePrefix(path, kCopyLimit + 1, bytes)) {
        if (errno == ENOENT) {  // gone meanwhile: nothing is left to keep
            m_keep.clear();
            return true;
        }
        reason = "cannot read it to keep it as " + kept + ": " + ErrnoText(errno);
        return false;
    }
    if (bytes.empty()) {
        m_keep.clear();
        return true;
    }
    if (bytes.size() > kCopyLimit) {
        // bytes holds only the start of such a file, so a copy would be cut short; renaming keeps
        // it whole. The path then has no file until Save writes the new record.
        if (std::rename(path.c_str(), kept.c_str()) != 0) {
            reason = "cannot move it aside to " + kept + ": " + ErrnoText(errno);
            return false;
        }
    } else {
        errno = 0;
        if (!eng::FileUtils::writeFileAtomically(kept, bytes.data(), bytes.size())) {
            reason = "cannot keep it as " + kept + ": " + ErrnoText(errno);
            return false;
        }
    }
    eng::log("kept %s, which failed its check, as %s", path.c_str(), kept.c_str());
    // Cleared once the old file is kept, so that later saves do not overwrite the .broken copy
    // with a good record.
    m_keep.clear();
    return true;
}

// A file marked in m_keep must be kept by KeepBroken before the write is tried; for other paths
// that step is skipped. Whatever fails, reason carries the cause to the log line.
bool RecordFile::Save(const std::string& path, const void* data, std::size_t size) {
    std::string reason;
    bool saved = false;
    if (path.empty()) {
        reason = "no file path is set";
    } else if (m_keep != path || KeepBroken(path, reason)) {
        // The atomic write leaves errno as the call that failed set it.
        errno = 0;
        saved = eng::FileUtils::writeFileAtomically(path, data, size);
        if (!saved) reason = ErrnoText(errno);
    }
    if (saved) {
        if (m_failing) eng::log("saved %s again", path.c_str());
        m_failing = false;
        return true;
    }
    // Only the first failure of a streak is logged: three failed saves and then a good one give
    // one error and one "saved again" line.
    if (!m_failing) {
        eng::logError("cannot save %s (%s); the record stays in memory and the next save tries again",
                      path.c_str(), reason.c_str());
    }
    m_failing = true;
    return false;
}

// A name cannot show whether its save was interrupted or is still running, so call this while no
// save into dir is under way.
int RecordFile::RemoveStaleTemporaries(const std::string& dir, std::initializer_list<const char*> names) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Matches are gathered first and removed after the walk, so the directory does not change
    // under the iterator.
    std::vector<fs::path> stale;
    // With the error code nothing is thrown here: a directory that cannot be opened skips the loop
    // and gives 0.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // Only plain files: never a directory, a link or anything else of such a name.
        if (it->symlink_status(typeError).type() != fs::file_type::regular) continue;
        const std::string file = it->path().filename().string();
        for (const char* name : names) {
            // The second form covers copies interrupted in KeepBroken. A finished .broken file
            // matches neither and stays.
            if (IsTemporaryOf(file, name, ".tmp.") || IsTemporaryOf(file, name, ".broken.tmp.")) {
                stale.push_back(it->path());
                break;
            }
        }
    }
    int removed = 0;
    for (const fs::path& p : stale) {
        // False for a file already gone or not removable, so the count holds actual removals.
        if (fs::remove(p, ec)) ++removed;
    }
    if (removed > 0) eng::log("removed %d temporary file(s) of interrupted saves in %s", removed, dir.c_str());
    return removed;
}
