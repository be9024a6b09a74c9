// The luck record store: construction rule, load with check, atomic save.
#include "Data/PayInfo.h"

#include <algorithm>
#include <cstring>

#include "Common/InputParse.h"
#include "Data/UserInfo.h"

// Keeps one PayData record on disk as its block followed by a zero-padded check text, both
// scrambled. Load restores the bytes, takes over the block and recomputes the text to compare it
// with the stored one; Save builds both from memory and hands them to RecordFile. The path is
// shared by all stores, is guarded by the same mutex as the record, and must be set before either
// call.
std::mutex PayInfo::PayInfomutex;

namespace {
char g_payPath[PayInfo::kPathSize];
}  // namespace

PayInfo* PayInfo::GetPayInfo() {
    static PayInfo* store = new PayInfo();
    return store;
}

PayInfo::PayInfo() {
    // Not yet shared with any other thread.
    m_data.SetUserId();
    // A player who already played before the luck record existed is not treated as new.
    if (UserInfo::GetUserInfo()->GetPlayCount() > 6) m_data.SetNewPlayer(4);
}

bool PayInfo::SetFileNameFullPath(const char* path) {
    if (!path || std::strlen(path) >= kPathSize) return false;
    std::lock_guard<std::mutex> lock(PayInfomutex);  // a save reads the path
    std::memset(g_payPath, 0, sizeof g_payPath);
    std::strcpy(g_payPath, path);
    return true;
}

const char* PayInfo::GetFileNameFullPath() { return g_payPath; }

PayData PayInfo::GetPayData() const {
    std::lock_guard<std::mutex> lock(PayInfomutex);
    return m_data;
}

bool PayInfo::Load() {
    std::lock_guard<std::mutex> lock(PayInfomutex);
    // After a successful load, another call must not read the file over changes still in memory.
    if (m_loaded) return true;
    std::vector<unsigned char> file;
    if (!inputparse::ReadFilePrefix(g_payPath, kFileSize, file)) return false;

    unsigned char record[PayData::kSize] = {};
    char check[kCheckSize] = {};
    if (!file.empty()) std::memcpy(record, file.data(), std::min(file.size(), sizeof record));
    if (file.size() > sizeof record) std::memcpy(check, file.data() + sizeof record, file.size() - sizeof record);
    // A short file leaves zero bytes after its data, and moving bits within a word keeps them
    // zero.
    PublicTool::ShiftData(reinterpret_cast<char*>(record), sizeof record, true);
    PublicTool::ShiftData(check, sizeof check, true);
    m_data.FromBlock(record);

    std::string expected = m_data.CheckText();
    std::string stored(check, strnlen(check, sizeof check));
    // An empty file gives an all-zero record, whose text is "000", against an empty stored text,
    // so it fails here.
    if (stored != expected) {
        m_data.Clear();
        m_file.KeepBeforeReplacing(g_payPath);
        return false;
    }
    m_loaded = true;
    m_data.ResetDisplay();
    return true;
}

bool PayInfo::Save() {
    std::lock_guard<std::mutex> lock(PayInfomutex);
    unsigned char file[kFileSize] = {};
    m_data.ToBlock(file);
    std::string text = m_data.CheckText();
    // Copying at most 4,095 bytes leaves a zero byte for Load's strnlen to stop at.
    std::memcpy(file + PayData::kSize, text.data(), std::min(text.size(), kCheckSize - 1));
    // Both parts are whole words (73 and 1,024), so no trailing bytes stay unscrambled.
    PublicTool::ShiftData(reinterpret_cast<char*>(file), PayData::kSize, false);
    PublicTool::ShiftData(reinterpret_cast<char*>(file + PayData::kSize), kCheckSize, false);
    return m_file.Save(g_payPath, file, sizeof file);
}
