// Copies files shipped in the package into the writable directory, never over an existing copy.
#include "Common/CopyFileTool.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"

namespace {

// The whole file into bytes; false, with bytes cleared, unless every byte up to its end was read.
// The engine's whole-file read gives no bytes both for an empty file and for one that failed (a
// directory opens, then every read fails), and a copy must tell the two apart.
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes) {
    bytes.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    unsigned char buf[65536];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    bool whole = std::feof(f) && !std::ferror(f);
    std::fclose(f);
    if (!whole) bytes.clear();
    return whole;
}

}  // namespace

CopyFileTool* CopyFileTool::Getinstance() {
    static CopyFileTool* instance = new CopyFileTool();
    return instance;
}

bool CopyFileTool::isFileExist(const char* name, const char* dir) {
    if (name == nullptr) return false;
    std::string path = std::string(dir ? dir : "") + name;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

bool CopyFileTool::copyData(const char* name, const char* srcDir, const char* dstName, const char* dstDir) {
    if (name == nullptr || dstName == nullptr) return false;
    std::string src = std::string(srcDir ? srcDir : "") + name;
    // A package file that cannot be read whole leaves no copy behind: the copy would
    // otherwise stand in for the real file for good, since copies are never replaced.
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(eng::FileUtils::getInstance()->fullPathForFilename(src), bytes)) return false;
    std::string dst = std::string(dstDir ? dstDir : "") + dstName;
    return eng::FileUtils::writeFileAtomically(dst, bytes.data(), bytes.size());
}

void CopyFileTool::CopyDataToWritePath(const char* name) {
    if (name == nullptr) return;
    std::string dir = eng::FileUtils::getInstance()->getWritablePath();
    if (isFileExist(name, dir.c_str())) return;
    std::string full = eng::FileUtils::getInstance()->fullPathForFilename(name);
    std::string::size_type at = full.find(name);
    std::string packageDir = at == std::string::npos ? full : full.substr(0, at) + full.substr(at + std::string(name).size());
    copyData(name, packageDir.c_str(), name, dir.c_str());
}
