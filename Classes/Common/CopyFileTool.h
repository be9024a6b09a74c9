// Copies files shipped in the package into the writable directory, never over an existing copy.
#pragma once

class CopyFileTool {
public:
    static CopyFileTool* Getinstance();

    // False for a null name; otherwise whether dir + name opens for reading.
    bool isFileExist(const char* name, const char* dir);
    // Reads srcDir + name (a relative path is taken inside the package) and writes it to dstDir + dstName
    // (atomically). False, writing nothing, unless the whole package file was read and the destination written.
    bool copyData(const char* name, const char* srcDir, const char* dstName, const char* dstDir);
    // Copies the package file into the writable directory unless a file of that name is there already.
    void CopyDataToWritePath(const char* name);

private:
    CopyFileTool() = default;
};
