// The saves of one record file: atomic replacement, a log line per failure streak, a copy of a file failing its check.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

// Not thread-safe: each store calls it under its own lock (or from one thread only).
class RecordFile {
public:
    // The store found the file at path failing its check and starts from an empty record: the next
    // Save keeps that file as path + ".broken" before replacing it (once). A missing or empty file
    // has nothing to keep.
    void KeepBeforeReplacing(const std::string& path);

    // Replaces the file with the bytes (temporary file, sync, rename): the old file or the new one,
    // never a torn one. The first failure of a streak is logged with the file and the reason, the
    // success that ends it too. False when the file was not replaced, including when a file to be
    // kept could not be copied first (the next Save tries again; nothing is lost).
    bool Save(const std::string& path, const void* data, std::size_t size);

    // Removes, in dir (ending with '/'), the temporary files that saves killed before their rename
    // leave behind: "NAME.tmp.XXXXXX" and "NAME.broken.tmp.XXXXXX" for each given NAME, XXXXXX being
    // six letters or digits. Nothing else is touched. Returns how many were removed.
    static int RemoveStaleTemporaries(const std::string& dir, std::initializer_list<const char*> names);

    // Larger files are set aside by a rename rather than copied (no record is nearly this big).
    static constexpr std::size_t kCopyLimit = 64u << 20;

private:
    bool KeepBroken(const std::string& path, std::string& reason);

    std::string m_keep;  // the file to keep before its next replacement; empty when none
    bool m_failing = false;
};
