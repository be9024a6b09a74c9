// The package and writable directories, whole-file reads and atomic replacement of files.
#include "engine/platform/FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/AppDescription.h"
#include "engine/platform/SavedFiles.h"

namespace eng {

namespace {

// Finds the package and writable directories, reads files relative to the former and replaces
// files through a temporary and a rename. The free helpers turn a directory from a setter, the
// environment or the binary's location into a path with a closing slash, so names can simply be
// appended. Both getters fill their cached path on first use, under one mutex shared with the
// setters, and an empty cached string means "not determined yet". Reads go through resolve() and
// so start at the package directory, while the static functions use the path exactly as given.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// A relative directory is taken from the current one now, so later reads (which treat every
// relative name as a package file name) and changes of directory cannot misplace it.
std::string absoluteDir(const std::string& dir) {
    // An empty dir stays empty rather than becoming the current directory, since the setters rely
    // on that to restore the default.
    if (dir.empty() || dir.front() == '/') return withSlash(dir);
    std::string cwd(4096, '\0');
    if (!::getcwd(cwd.data(), cwd.size())) return withSlash(dir);
    // Cuts the buffer at the terminator getcwd wrote; otherwise the padding zeros would stay
    // inside the joined path.
    cwd.resize(std::char_traits<char>::length(cwd.c_str()));
    std::string rel = dir;
    while (rel.rfind("./", 0) == 0) rel.erase(0, 2);
    // With a current directory of /home/u, "./data" gives /home/u/data/ and "." gives /home/u/.
    return withSlash(withSlash(cwd) + (rel == "." ? "" : rel));
}

// Keeps the slash: "/usr/bin/game" gives "/usr/bin/", and a bare name gives "./".
std::string directoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return "./";
    return path.substr(0, slash + 1);
}

std::string binaryDirectory() {
    std::string buf(4096, '\0');
    // readlink adds no terminator, so its returned count alone sets the length.
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return "./";
    buf.resize(static_cast<std::size_t>(n));
    return directoryOf(buf);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "package" beside the binary (a build tree), else an installed tree's share/NAME/ beside its
// bin/: found from the binary's own place, so a moved prefix still works.
std::string defaultPackageDirectory() {
    const std::string bin = binaryDirectory();
    const std::string beside = bin + "package/";
    if (isDirectory(beside)) return beside;
    const std::string installed = bin + "../share/" + AppDescription::current().dataFolder + "/";
    if (isDirectory(installed)) return installed;
    // Neither directory exists: the first candidate is still returned, so the result is never
    // empty and getPackagePath caches it.
    return beside;
}

std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset and falls through to the password database.
    if (home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

// write may take fewer bytes than asked, so the loop advances by what was taken; a call
// interrupted by a signal is simply repeated.
bool writeAll(int fd, const unsigned char* p, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils* instance = new FileUtils();  // never destroyed: threads may use it at exit
    return instance;
}

std::string FileUtils::getPackagePath() {
    std::lock_guard lock(mutex_);
    // A path set earlier wins, because the environment is consulted only while the cache is empty.
    if (packagePath_.empty()) {
        const char* env = AppDescription::current().environment("PACKAGE_DIR");
        packagePath_ = (env && *env) ? absoluteDir(env) : defaultPackageDirectory();
    }
    return packagePath_;
}

void FileUtils::setPackagePath(const std::string& dir) {
    // An empty dir returns to the default, found again on the next query.
    std::lock_guard lock(mutex_);
    packagePath_ = absoluteDir(dir);
}

std::string FileUtils::fullPathForFilename(const std::string& name) {
    if (!name.empty() && name.front() == '/') return name;
    // Takes no lock here: getPackagePath locks the same non-recursive mutex itself, so holding it
    // already would deadlock.
    return getPackagePath() + name;
}

std::string FileUtils::getWritablePath() {
    std::lock_guard lock(mutex_);
    if (writablePath_.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        // A relative XDG_DATA_HOME is invalid by its own rules and is ignored.
        std::string base = (xdg && xdg[0] == '/') ? withSlash(xdg) : withSlash(homeDirectory()) + ".local/share/";
        writablePath_ = base + withSlash(AppDescription::current().dataFolder);
    }
    // A failed creation leaves the flag false, so the next call tries again; the path is returned
    // either way.
    if (!writableReady_) writableReady_ = createDirectories(writablePath_);
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& dir) {
    // An empty dir returns to the default, found again on the next query.
    std::lock_guard lock(mutex_);
    writablePath_ = absoluteDir(dir);
    // The new directory has not been created yet; the next getWritablePath does it.
    writableReady_ = false;
}

std::string FileUtils::resolve(const std::string& path) {
    return fullPathForFilename(path);
}

std::vector<unsigned char> FileUtils::getFileData(const std::string& path) {
    std::vector<unsigned char> data;
    if (path.empty()) return data;
    std::FILE* f = std::fopen(resolve(path).c_str(), "rb");
    if (!f) return data;
    unsigned char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    // A read error part way discards what was collected, so callers never get a truncated file as
    // if it were whole.
    if (std::ferror(f)) data.clear();
    std::fclose(f);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& path) {
    auto data = getFileData(path);
    return std::string(data.begin(), data.end());
}

bool FileUtils::isFileExist(const std::string& path) {
    if (path.empty()) return false;
    std::FILE* f = std::fopen(resolve(path).c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool FileUtils::writeFileAtomically(const std::string& path, const void* data, std::size_t size) {
    // Null data is accepted with size 0, which writes an empty file.
    if (path.empty() || path.back() == '/' || (size > 0 && !data)) return false;
    // The temporary sits beside the target because rename cannot cross file systems. mkstemp
    // overwrites the X's in place, so tmp then holds the real name.
    std::string tmp = path + ".tmp.XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) return false;
    // mkstemp creates the file for its owner only, hence the fchmod. The data is synced before the
    // rename, or a crash could leave the final name on incomplete contents.
    bool ok = fchmod(fd, 0644) == 0 && writeAll(fd, static_cast<const unsigned char*>(data), size) &&
              fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is released even when an earlier
    // step failed.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable; a failure here does not undo the save.
    int dirFd = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        fsync(dirFd);
        ::close(dirFd);
    }
    SavedFiles::note();
    return true;
}

bool FileUtils::createDirectories(const std::string& dir) {
    if (dir.empty()) return false;
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 steps over a leading slash: "/a/b" tries "/a", then "/a/b" when
        // no further slash is found.
        pos = dir.find('/', pos + 1);
        partial = dir.substr(0, pos);
        if (partial.empty() || partial == "/") continue;
        // EEXIST is also reported for a plain file, so the stat after the loop decides whether dir
        // really is a directory.
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::checkFilledDirectory(const std::string& dir, std::string& why) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) {
        why = errno == ENOENT ? "is missing" : std::string("cannot be read (") + std::strerror(errno) + ")";
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        why = "is not a directory";
        return false;
    }
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        why = std::string("cannot be read (") + std::strerror(errno) + ")";
        return false;
    }
    bool filled = false;
    while (const dirent* entry = ::readdir(d)) {
        // Even an empty directory lists these two entries, so they don't count; hidden files do.
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            filled = true;
            break;
        }
    }
    ::closedir(d);
    if (!filled) why = "is empty";
    return filled;
}

bool FileUtils::checkWritableDirectory(const std::string& dir, std::string& why) {
    struct stat st {};
    // Tested before creation so that a file at this path gets its own message instead of a general
    // system error.
    if (::stat(dir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        why = "has a file in its place";
        return false;
    }
    if (!createDirectories(dir)) {
        why = std::string("cannot be created (") + std::strerror(errno) + ")";
        return false;
    }
    // mkstemp picks an unused name, so the probe cannot overwrite a file already there.
    std::string probe = withSlash(dir) + ".write-check.XXXXXX";
    const int fd = mkstemp(probe.data());
    if (fd < 0) {
        why = std::string("cannot be written (") + std::strerror(errno) + ")";
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace eng
