// The player profile store: the record and level table of the player, kept in "data1" with its check block.
#include "Data/UserInfo.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Common/AES.h"
#include "Common/AudioManager.h"
#include "Common/ConfigDefaults.h"
#include "Common/Scramble.h"
#include "Rules/FreeGold.h"
#include "engine/base/Log.h"
#include "engine/platform/Config.h"

// Holds the player's record and level table in memory and moves the record to and from one file
// made of a scrambled record block and a scrambled check block. Load accepts a record only if the
// check text computed from it equals the stored one; an old-size file is first rewritten in the
// current layout by TransferLocked. Each save builds the complete file image from memory. The path
// is shared by all stores and must be set before loading or saving.
std::mutex UserInfo::Usermutex;

namespace {

char s_path[UserInfo::kPathSize] = {};

// The check text as stored: up to its first zero byte, and never past the block.
bool checkMatches(const UserData& data, const char* block, size_t blockSize) {
    // Five 32-bit numbers print to at most 55 characters, so 64 bytes hold the text and its
    // terminator.
    char expected[64];
    data.CheckText(expected, sizeof expected);
    size_t stored = strnlen(block, blockSize);
    // A block without a zero byte gives stored == blockSize and is refused. Comparing the lengths
    // before the bytes also refuses a mere prefix of the expected text.
    return stored < blockSize && stored == std::strlen(expected) && std::memcmp(block, expected, stored) == 0;
}

// The old-profile key from the settings; the built-in default when the setting is not a key.
void oldProfileKey(unsigned char key[AES::kKeySize]) {
    const std::string def(ConfigDefaults::defaultFor(ConfigDefaults::kOldProfileKey));
    std::string text = eng::Config::getInstance()->getString(std::string(ConfigDefaults::kOldProfileKey), def);
    if (!AES::KeyFromHex(text, key)) {
        eng::logError("setting %s is not 32 hexadecimal digits; using the built-in key",
                      std::string(ConfigDefaults::kOldProfileKey).c_str());
        AES::KeyFromHex(def, key);
    }
}

// Returns -1 when the file cannot be examined, which never equals a real layout size.
long fileSize(const char* path) {
    struct stat st;
    if (stat(path, &st) != 0) return -1;
    return static_cast<long>(st.st_size);
}

}  // namespace

UserInfo* UserInfo::GetUserInfo() {
    static UserInfo* instance = new UserInfo();
    return instance;
}

// Until a load changes it, the record holds the new-player defaults, so a missing file leaves a
// new store with gold 50 and level 1.
UserInfo::UserInfo() = default;

bool UserInfo::SetFileNameFullPath(const char* path) {
    if (path == nullptr || std::strlen(path) >= kPathSize) return false;
    std::lock_guard<std::mutex> lock(Usermutex);  // saves on other threads read the path
    std::memset(s_path, 0, sizeof s_path);
    // The terminator is not copied; it comes from the memset above, and the length limit of 255
    // leaves room for it.
    std::memcpy(s_path, path, std::strlen(path));
    return true;
}

const char* UserInfo::GetFileNameFullPath() { return s_path; }

bool UserInfo::Load() {
    std::lock_guard<std::mutex> lock(Usermutex);
    // A repeated call must not read the file again, as that would discard changes made in memory
    // since the first load.
    if (m_loaded) return true;
    // Only the exact size selects the conversion. A converted file is then read below like any
    // other; one that failed to convert is still on disk and meets the same check.
    if (fileSize(s_path) == static_cast<long>(kOldFileSize)) TransferLocked();

    FILE* f = std::fopen(s_path, "rb");
    if (f == nullptr) return false;
    std::vector<char> file(kFileSize, 0);  // a short file leaves the rest zero
    size_t got = std::fread(file.data(), 1, UserData::kSize, f);
    if (got == UserData::kSize) std::fread(file.data() + UserData::kSize, 1, kCheckSize, f);
    std::fclose(f);

    char* check = file.data() + UserData::kSize;
    Scramble::ShiftData(file.data(), UserData::kSize, true);
    Scramble::ShiftData(check, kCheckSize, true);
    // The check text is computed from the record, so the record must be unscrambled and taken over
    // before the comparison.
    m_data.FromBlock(reinterpret_cast<const unsigned char*>(file.data()));
    if (checkMatches(m_data, check, kCheckSize)) {
        m_loaded = true;
    } else {
        // A refused record becomes all zero, not the new-player defaults: gold and level are both
        // 0.
        m_data.Clear();
        m_file.KeepBeforeReplacing(s_path);
    }
    return m_loaded;
}

bool UserInfo::WriteFileLocked() {
    std::vector<unsigned char> file(kFileSize, 0);
    m_data.ToBlock(file.data());
    char* check = reinterpret_cast<char*>(file.data() + UserData::kSize);
    // The text must be written before the check block is scrambled. The zero-filled buffer
    // supplies the rest of its 4096 bytes.
    m_data.CheckText(check, kCheckSize);
    Scramble::ShiftData(reinterpret_cast<char*>(file.data()), UserData::kSize, false);
    Scramble::ShiftData(check, kCheckSize, false);
    return m_file.Save(s_path, file.data(), file.size());
}

bool UserInfo::Save() {
    std::lock_guard<std::mutex> lock(Usermutex);
    return WriteFileLocked();
}

void UserInfo::TransferV26Data() {
    std::lock_guard<std::mutex> lock(Usermutex);
    // Load already holds the non-recursive mutex, so it calls TransferLocked directly instead of
    // this function.
    TransferLocked();
}

void UserInfo::TransferLocked() {
    FILE* f = std::fopen(s_path, "rb");
    if (f == nullptr) return;
    // The old record is 208 bytes, four fewer than the current one; the zeros cover the version
    // field, which is set after deciphering.
    unsigned char record[UserData::kSize] = {};
    char check[256] = {};
    size_t got = std::fread(record, 1, UserData::kOldSize, f);
    if (got == UserData::kOldSize) std::fread(check, 1, sizeof check, f);
    std::fclose(f);

    unsigned char key[AES::kKeySize];
    oldProfileKey(key);
    AES aes(key);
    // Record and check text are deciphered separately, as 13 and 16 whole AES blocks of 16 bytes.
    aes.InvCipher(record, UserData::kOldSize);
    aes.InvCipher(check, sizeof check);

    m_data.FromBlock(record);
    m_data.SetVerno(UserData::kVersion);
    if (!checkMatches(m_data, check, sizeof check)) {
        m_data.Clear();
        // Returning before the write leaves the old file as it was.
        return;
    }
    WriteFileLocked();
}

bool UserInfo::GetAndSetIsNewlvShow() {
    bool shown = m_newLvShow;
    m_newLvShow = false;
    return shown;
}

int UserInfo::GetMoney() const {
    std::lock_guard<std::mutex> lock(Usermutex);
    return m_data.GetMoney();
}

UserData UserInfo::GetUserData() const {
    std::lock_guard<std::mutex> lock(Usermutex);
    return m_data;
}

int UserInfo::AddMoneyAndSave(int amount, int cap) {
    std::lock_guard<std::mutex> lock(Usermutex);
    const int sum = rules::AddGold(m_data.GetMoney(), amount, cap);
    m_data.SetMoney(sum);
    // Calls the unlocked internal because Save would lock the mutex a second time. The sum is
    // returned whether or not the write succeeds.
    WriteFileLocked();
    return sum;
}

// The sound of a rise plays after the lock is released.
void UserInfo::SetExp(int v) {
    bool rose = false;
    {
        // One lock covers both steps, so a save on another thread cannot store the new experience
        // with the level from before the step.
        std::lock_guard<std::mutex> lock(Usermutex);
        m_data.SetExp(v);
        rose = LvUpLocked();
    }
    if (rose) AudioManager::Getinstance()->PlayeEffect("Zhuabu-win.wav", false);
}

void UserInfo::LvUp() {
    bool rose = false;
    {
        std::lock_guard<std::mutex> lock(Usermutex);
        rose = LvUpLocked();
    }
    if (rose) AudioManager::Getinstance()->PlayeEffect("Zhuabu-win.wav", false);
}

bool UserInfo::LvUpLocked() {
    if (!m_levData.LvUP(m_data)) return false;
    int level = m_data.GetLv();
    auto before = m_levData.GetLevDataForIndex(level - 1);
    auto now = m_levData.GetLevDataForIndex(level);
    // Level 99 has no entry here, so the rise from 98 to 99 leaves the flag unchanged.
    if (before && now && before->namelv != now->namelv) m_newLvShow = true;
    return true;
}

int UserInfo::GetLevNameImgIndex() const {
    // The level and experience are written on the main thread only, which is the one that reads them here.
    auto entry = m_levData.GetLevDataForIndex(m_data.GetLv());
    return entry ? entry->namelv : 0;
}

float UserInfo::GetLevExpFromIndex() const {
    int level = m_data.GetLv();
    auto prev = m_levData.GetLevDataForIndex(level - 1);
    auto cur = m_levData.GetLevDataForIndex(level);
    // Level 1 has no previous entry and level 99 no current one, so both show a fixed tenth of the
    // bar.
    if (!prev || !cur) return 0.1f;
    // The bar runs from the previous level's threshold to the current one: with thresholds 100 and
    // 300, experience 150 gives 50 / 200 = 0.25. The 64-bit differences cannot overflow.
    int64_t done = int64_t(m_data.GetExp()) - prev->exp;
    int64_t span = int64_t(cur->exp) - prev->exp;
    // Experience may already be past the threshold, since the level rises by at most one per call;
    // the bar then stays full.
    if (done >= span) return 1.0f;
    return static_cast<float>(done) / static_cast<float>(span);
}
