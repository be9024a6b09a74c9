// File access: the package directory (shipped files), the writable directory, whole-file reads and atomic saves.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

// Process-wide; every member is safe to call from any thread. Directory paths always end with '/'.
class FileUtils {
public:
    static FileUtils* getInstance();

    // The package directory: set explicitly (or by --package-dir), else $PREFIX_PACKAGE_DIR
    // (PREFIX: the application description's), else the "package" folder beside the running
    // binary, else, when that is missing, ../share/FOLDER/ from the binary's folder (an
    // installed tree; FOLDER: the description's data folder). A relative directory is taken from the current one when set. Setting "" returns
    // to the default.
    std::string getPackagePath();
    void setPackagePath(const std::string& dir);

    // The package path followed by the name; an absolute name is returned unchanged.
    std::string fullPathForFilename(const std::string& name);

    // The writable directory: set explicitly (or by --data-dir), else $XDG_DATA_HOME/FOLDER/,
    // else ~/.local/share/FOLDER/ (FOLDER: the application description's). Created (with its
    // parents) when missing. A relative directory is taken from the current one when set.
    // Setting "" returns to the default.
    std::string getWritablePath();
    void setWritablePath(const std::string& dir);

    // The whole file as bytes; empty when it cannot be read. A relative path is a package file name.
    std::vector<unsigned char> getFileData(const std::string& path);
    // The whole file as text; empty when it cannot be read. A relative path is a package file name.
    std::string getStringFromFile(const std::string& path);
    // True when the file can be opened for reading. A relative path is a package file name.
    bool isFileExist(const std::string& path);

    // Replaces the file at path with size bytes of data: a temporary file in the same directory,
    // written, flushed, synced and renamed over the old one. False on any failure, with the old
    // file left untouched. A save done is noted in SavedFiles.
    static bool writeFileAtomically(const std::string& path, const void* data, std::size_t size);

    // Creates the directory and its missing parents; true when it exists afterwards.
    static bool createDirectories(const std::string& dir);

    // Start-up checks, each false with why, a phrase to follow the directory's name ("is empty").
    // Whether dir is a directory holding at least one entry.
    static bool checkFilledDirectory(const std::string& dir, std::string& why);
    // Creates dir (and its parents) when missing, then creates and removes a file in it: the
    // attempt, not the mode, tells, since a mode does not stop root.
    static bool checkWritableDirectory(const std::string& dir, std::string& why);

private:
    FileUtils() = default;
    std::string resolve(const std::string& path);

    std::mutex mutex_;
    std::string packagePath_;
    std::string writablePath_;
    bool writableReady_ = false;
};

}  // namespace eng
