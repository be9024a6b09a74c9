// The level table: the experience threshold, title picture and title text of levels 1 to 99.
#include "Data/UserLevData.h"

#include <cstdlib>
#include <cstring>

#include "Common/InputParse.h"
#include "Common/XMLReadAndWrite.h"
#include "Data/UserData.h"
#include "Data/XmlAttributes.h"
#include "Rules/Levels.h"
#include "engine/platform/FileUtils.h"

// Fills a fixed table of 99 entries from an XML file at construction and serves it by level, level
// n being at index n - 1. The file supplies the pictures and titles, while the thresholds come
// from the level rules. LvUP changes only the record passed to it, never the table.
UserLevData::UserLevData() : UserLevData(eng::FileUtils::getInstance()->getWritablePath() + "LevName.xml") {}

UserLevData::UserLevData(const std::string& xmlPath) { LoadXml(xmlPath); }

int* UserLevData::GetLvExpArry() {
    int* t = new int[kLevels];
    for (int i = 0; i < kLevels; ++i) t[i] = rules::LevelExperience(i);
    return t;
}

void UserLevData::LoadXml(const std::string& path) {
    XMLReadAndWrite xml(path);
    TiXmlElement* pub = XMLReadAndWrite::ElementForKey(xml.FirstChildElement("LvData"), "Public");
    // Without this section every entry keeps its defaults: threshold 0, picture 5 and an empty
    // title.
    if (pub == nullptr) return;
    int* thresholds = GetLvExpArry();
    for (TiXmlElement* e = pub->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        const int level = inputparse::AttributeInt(e, "lv");
        // An element without a level number reads as 0 and is skipped here too.
        if (level < 1 || level > kLevels) continue;
        USER_LEV_ENTRY& entry = m_entries[level - 1];
        entry.namelv = inputparse::AttributeInt(e, "namelv");
        entry.exp = thresholds[level - 1];
        // When a level appears twice the later element wins, so the earlier title is cleared
        // first.
        std::memset(entry.name, 0, sizeof entry.name);
        if (const char* text = e->GetText()) std::strncpy(entry.name, text, sizeof entry.name - 1);
    }
    delete[] thresholds;
}

std::optional<USER_LEV_ENTRY> UserLevData::GetLevDataForIndex(int level) const {
    if (level < 1 || level >= kLevels) return std::nullopt;
    return m_entries[level - 1];
}

bool UserLevData::LvUP(UserData& user) const {
    int level = user.GetLv();
    if (level >= kLevels || level < 1) return false;
    const USER_LEV_ENTRY& own = m_entries[level - 1];
    if (!rules::LevelRises(level, user.GetExp(), own.exp)) return false;
    user.SetLv(level + 1);
    user.SetNameLev(own.name);
    return true;
}
