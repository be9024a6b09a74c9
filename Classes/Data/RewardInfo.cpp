// The collection store: layout from XML, AddNiqiu, both file layouts of "data2" and their check texts.
#include "Data/RewardInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tinyxml.h>
#include <vector>

#include "Common/InputParse.h"
#include "Data/PublicTool.h"
#include "Data/XmlAttributes.h"
#include "Rules/Collection.h"
#include "engine/platform/FileUtils.h"

namespace {

// Holds the collection book: the XML gives the layout of five positions a line, and a record for
// each line keeps what was caught, completed and claimed. SetFileNameFullPath must come before
// Load and Save, since both use the path kept here. Load chooses a reader by the marker at the
// start of the file, accepts the records only if their check text matches, then lets InitResetData
// add the lines that are missing. AddNiqiu needs those records to exist, and Save writes the
// current layout only.
char g_rewardPath[RewardInfo::kPathSize];

constexpr float kMarker = 3.0f;
constexpr size_t kRecordSize = sizeof(RewardData);
// Far beyond any book; a larger file is read only this far and then fails its check.
constexpr size_t kMaxFileBytes = 1u << 20;

// A NaN fails this comparison and so counts as not current.
bool IsCurrentMarker(float v) { return std::fabs(v - kMarker) <= 0.00001f; }

using inputparse::AttributeInt;
using inputparse::AttributeText;

int32_t ReadInt(const std::vector<unsigned char>& file, size_t offset) {
    int32_t v = 0;
    // An int that does not lie wholly inside the file reads as 0.
    if (offset + 4 <= file.size()) std::memcpy(&v, file.data() + offset, 4);
    return v;
}

// Copies up to size bytes from offset; what the file lacks stays zero.
void ReadBytes(const std::vector<unsigned char>& file, uint64_t offset, void* out, size_t size) {
    std::memset(out, 0, size);
    // Without this test the subtraction below would wrap to a huge size for an offset past the
    // end.
    if (offset >= file.size()) return;
    std::memcpy(out, file.data() + offset, std::min<uint64_t>(size, file.size() - offset));
}

std::string RestoredCheckText(const std::vector<unsigned char>& file, uint64_t offset) {
    char block[RewardInfo::kCheckSize];
    ReadBytes(file, offset, block, sizeof block);
    // True undoes the shift that Save applies with false; the block is changed in place.
    PublicTool::ShiftData(block, sizeof block, true);
    return std::string(block, strnlen(block, sizeof block));
}

}  // namespace

RewardInfo* RewardInfo::GetRewardInfo() {
    // Created on the first call and kept for the life of the program, so the XML is read once.
    static RewardInfo* store =
        new RewardInfo(eng::FileUtils::getInstance()->getWritablePath() + "RewardResInfo.xml");
    return store;
}

RewardInfo::RewardInfo(const std::string& xmlPath) { LoadXmlData(xmlPath); }

bool RewardInfo::SetFileNameFullPath(const char* path) {
    // The terminator needs a byte too, so a path of exactly kPathSize characters is refused. A
    // refusal leaves the earlier path in place.
    if (!path || std::strlen(path) >= kPathSize) return false;
    std::memset(g_rewardPath, 0, sizeof g_rewardPath);
    std::strcpy(g_rewardPath, path);
    return true;
}

const char* RewardInfo::GetFileNameFullPath() { return g_rewardPath; }

void RewardInfo::LoadXmlData(const std::string& xmlPath) {
    TiXmlDocument doc;
    if (!inputparse::LoadXmlFile(doc, xmlPath)) return;
    const TiXmlElement* root = doc.FirstChildElement("reward");
    if (!root) return;
    if (const TiXmlElement* pub = root->FirstChildElement("Public")) {
        for (const TiXmlElement* e = pub->FirstChildElement(); e; e = e->NextSiblingElement()) {
            REWARD_IMGDAGA item{};
            item.tag = AttributeInt(e, "tag");
            item.line = AttributeInt(e, "line");
            item.pos = AttributeInt(e, "pos");
            // The item starts zeroed and the last byte is never written, so a name that is cut
            // still ends properly.
            std::strncpy(item.namelv, AttributeText(e, "namelv"), sizeof item.namelv - 1);
            if (item.pos < 0 || item.pos > 4) continue;
            AddResData(item);
        }
    }
    if (const TiXmlElement* duihuan = root->FirstChildElement("Duihuan")) {
        for (const TiXmlElement* e = duihuan->FirstChildElement(); e; e = e->NextSiblingElement()) {
            REWARD_LINEDATA reward;
            reward.type = AttributeInt(e, "type");
            reward.line = AttributeInt(e, "line");
            reward.number = AttributeInt(e, "number");
            reward.imgnamenormal = AttributeText(e, "imgnamenormal");
            reward.imgnameselect = AttributeText(e, "imgnameselect");
            reward.imgnameenable = AttributeText(e, "imgnameenable");
            reward.imgnamegot = AttributeText(e, "imgnamegot");
            m_lines.emplace(reward.line, std::move(reward));  // the first entry of a line stays
        }
    }
}

void RewardInfo::AddResData(const REWARD_IMGDAGA& item) {
    if (item.pos < 0 || item.pos > 4) return;
    auto [it, added] = m_layout.try_emplace(item.line);
    // A new line starts zeroed, so positions the XML does not mention have tag 0 and an empty
    // name.
    if (added) std::memset(&it->second, 0, sizeof it->second);
    // A later item for the same line and position replaces the earlier one.
    it->second.data[item.pos] = item;
}

void RewardInfo::InitResetData() {
    for (const auto& [line, layout] : m_layout) {
        auto [it, added] = m_records.try_emplace(line);
        // Only new records are zeroed; those from a file keep their caught, complete and claimed
        // values.
        if (added) {
            std::memset(&it->second, 0, sizeof it->second);
            it->second.line = line;
        }
        // Position tags are taken from the layout even for loaded records, so a changed XML takes
        // effect.
        for (int pos = 0; pos < 5; ++pos) it->second.positionTags[pos] = layout.data[pos].tag;
    }
}

const RewardData* RewardInfo::Record(int line) const {
    auto it = m_records.find(line);
    return it == m_records.end() ? nullptr : &it->second;
}

void RewardInfo::AddNiqiu(int tag) {
    std::vector<rules::CollectionLine> lines;
    lines.reserve(m_layout.size());
    for (const auto& [line, layout] : m_layout) {
        rules::CollectionLine l;
        l.line = line;
        for (int pos = 0; pos < 5; ++pos) l.tags[pos] = layout.data[pos].tag;
        lines.push_back(l);
    }
    const rules::CollectionSlot slot = rules::FindCollectionSlot(lines.data(), static_cast<int>(lines.size()), tag);
    if (slot.pos < 0) return;
    auto it = m_records.find(slot.line);
    // A tag with a slot is still dropped while its line has no record, as before InitResetData has
    // run.
    if (it == m_records.end()) return;
    RewardData& record = it->second;
    record.caughtTags[slot.pos] = tag;
    // A claimed line still stores the caught tag, but its complete flag is left alone.
    if (record.claimed) return;
    if (rules::CollectionLineFilled(record.caughtTags)) record.complete = 1;
}

bool RewardInfo::GetIsGot(int line) const {
    const RewardData* r = Record(line);
    return r && r->claimed;
}

void RewardInfo::SetGot(int line) {
    auto it = m_records.find(line);
    if (it != m_records.end()) it->second.claimed = 1;
}

bool RewardInfo::GetIsFinish(int line) const {
    const RewardData* r = Record(line);
    return r && r->complete;
}

int RewardInfo::GetNiqiuData(int line, int pos) const {
    const RewardData* r = Record(line);
    // The result 0 covers a missing line, a position outside 0 to 4 and a position with nothing
    // caught.
    if (!r || pos < 0 || pos > 4) return 0;
    return r->caughtTags[pos];
}

const char* RewardInfo::GetImgNameByTag(int tag) const {
    for (const auto& [line, layout] : m_layout) {
        for (const REWARD_IMGDAGA& item : layout.data) {
            // The first match in map order wins. The returned pointer leads into m_layout, so it
            // is valid only while that entry lives.
            if (item.tag == tag) return item.namelv;
        }
    }
    return nullptr;
}

REWARD_LINEDATA RewardInfo::GetLineData(int line) const {
    auto it = m_lines.find(line);
    return it == m_lines.end() ? REWARD_LINEDATA{} : it->second;
}

std::string RewardInfo::CheckText(const RewardData* records, int count) {
    std::string text;
    // Four ints take at most 11 characters each, so 44 and the terminator fit.
    char group[64];
    for (int i = 0; i < count; ++i) {
        const RewardData& r = records[i];
        for (int pos = 0; pos < 5; ++pos) {
            // The numbers are joined without separators: caught 12, claimed 0, complete 1 and
            // position tag 34 give "120134". Files already saved depend on this exact form.
            std::snprintf(group, sizeof group, "%d%d%d%d", r.caughtTags[pos], r.claimed, r.complete, r.positionTags[pos]);
            text += group;
        }
    }
    return text;
}

std::string RewardInfo::CheckTextOfRecords() const {
    const int count = static_cast<int>(m_records.size());
    std::vector<RewardData> lines(count, RewardData{});
    for (int line = 0; line < count; ++line) {
        if (const RewardData* record = Record(line)) lines[line] = *record;
    }
    return CheckText(lines.data(), count);
}

bool RewardInfo::Load() {
    if (m_loaded) return true;
    std::vector<unsigned char> head;
    if (inputparse::ReadFilePrefix(g_rewardPath, 4, head)) {
        float marker = 0.0f;
        // A file shorter than four bytes leaves the marker at 0 and goes to the old reader.
        if (head.size() == 4) std::memcpy(&marker, head.data(), 4);
        if (IsCurrentMarker(marker)) {
            LoadNew();
        } else {
            LoadOld();
        }
    } else {
        LoadNew();
    }
    // Runs after a failed load as well, so every layout line has a record for AddNiqiu to fill.
    InitResetData();
    return m_loaded;
}

bool RewardInfo::LoadNew() {
    if (m_loaded) return true;
    m_records.clear();
    std::vector<unsigned char> file;
    if (!inputparse::ReadFilePrefix(g_rewardPath, kMaxFileBytes, file)) return false;
    float marker = 0.0f;
    ReadBytes(file, 0, &marker, sizeof marker);
    if (!IsCurrentMarker(marker)) return false;

    int32_t count = ReadInt(file, 4);
    // Past the end of the file every record reads as zeros; one of them is as good as any number.
    uint64_t available = file.size() > 8 ? (file.size() - 8) / kRecordSize + 1 : 1;
    // Limits a damaged count: 1000000 in a file with room for three records reads four at most. A
    // negative count reads none.
    uint64_t toRead = count > 0 ? std::min<uint64_t>(static_cast<uint64_t>(count), available) : 0;
    for (uint64_t i = 0; i < toRead; ++i) {
        RewardData record;
        ReadBytes(file, 8 + i * kRecordSize, &record, kRecordSize);
        m_records.try_emplace(record.line, record);  // a line already held keeps its first record
    }

    // The block's place follows from the count in the file, not from the records read. The 64-bit
    // product keeps a large count from overflowing.
    uint64_t blockAt = 8 + static_cast<uint64_t>(count > 0 ? count : 0) * kRecordSize;
    if (RestoredCheckText(file, blockAt) != CheckTextOfRecords()) {
        // The records are already in the map when the check is made, so a mismatch has to remove
        // them again.
        m_records.clear();
        m_file.KeepBeforeReplacing(g_rewardPath);
        return false;
    }
    m_loaded = true;
    return true;
}

bool RewardInfo::LoadOld() {
    if (m_loaded) return true;
    m_records.clear();
    std::vector<unsigned char> file;
    if (!inputparse::ReadFilePrefix(g_rewardPath, kOldLineCount * kOldRecordSize + kCheckSize, file)) return false;
    RewardData records[kOldLineCount];
    for (int i = 0; i < kOldLineCount; ++i) {
        // Zeroed first, so whatever the old record size does not cover starts at 0.
        std::memset(&records[i], 0, sizeof records[i]);
        ReadBytes(file, i * kOldRecordSize, &records[i], kOldRecordSize);
        // The old layout goes by position, so the index becomes the line number.
        records[i].line = i;
    }
    if (RestoredCheckText(file, kOldLineCount * kOldRecordSize) != CheckText(records, kOldLineCount)) {
        m_file.KeepBeforeReplacing(g_rewardPath);
        return false;
    }
    m_loaded = true;
    // The map is filled only after the check has passed, so a refused file leaves it empty.
    for (int i = 0; i < kOldLineCount; ++i) m_records[i] = records[i];
    return true;
}

bool RewardInfo::Save() {
    std::vector<unsigned char> file;
    // The parts are the marker, the count, the records and the check block. With 3 records the
    // block starts at 8 + 3 * kRecordSize, where LoadNew looks for it.
    file.reserve(8 + m_records.size() * kRecordSize + kCheckSize);
    auto append = [&file](const void* data, size_t size) {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        file.insert(file.end(), bytes, bytes + size);
    };
    int32_t count = static_cast<int32_t>(m_records.size());
    // Writing the marker also moves a book read by LoadOld to the current layout, so the next Load
    // takes LoadNew.
    append(&kMarker, sizeof kMarker);
    append(&count, sizeof count);
    for (const auto& [line, record] : m_records) append(&record, kRecordSize);
    // Zeroed, so the restored text ends where the written text does.
    char block[kCheckSize] = {};
    std::string text = CheckTextOfRecords();
    std::memcpy(block, text.data(), std::min(text.size(), kCheckSize - 1));
    // The shift must come after the text is copied and before the block is appended, as loading
    // restores the whole block.
    PublicTool::ShiftData(block, sizeof block, false);
    append(block, sizeof block);
    return m_file.Save(g_rewardPath, file.data(), file.size());
}
