// Copies files shipped in the package into the writable directory, never over an existing copy.
#include "Common/CopyFileTool.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"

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
    // A package file that cannot be read leaves no empty copy behind: the copy would
    // otherwise stand in for the real file for good, since copies are never replaced.
    if (!eng::FileUtils::getInstance()->isFileExist(src)) return false;
    std::vector<unsigned char> bytes = eng::FileUtils::getInstance()->getFileData(src);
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
